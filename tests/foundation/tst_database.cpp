/*
 * Runs the till's database layer against real files in a throwaway home folder: first start,
 * reopening, upgrade of an older layout, training mode, refused paths, compaction, connection
 * settings and the protocol database. A test builds its own TestHome, checks t.ok() before
 * touching anything else, then drives t.db and reads the outcome back through Sql. Settings are
 * changed through t.settings first and take effect at the next openMain or reopenMain. Tests that
 * depend on the engine take it as a data row and repeat for it. Expected error messages are
 * fragments of the German texts in lastError.
 */
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/DateFormats.h"
#include "foundation/FileUtil.h"
#include "foundation/FirstStartData.h"
#include "foundation/OperatorCode.h"
#include "foundation/SettingsCipher.h"
#include "foundation/Sql.h"
#include "foundation/StatementCache.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

namespace {
// Makes an SQLite file with one table that is not the till's.
void makeForeignDatabase(const QString& path) {
    {
        // The inner block ends the life of db before removeDatabase runs below. Qt warns that a
        // connection is still in use if a handle to it is alive at that point, and queries on it
        // stop working.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "foreign");
        db.setDatabaseName(path);
        // QVERIFY returns from the function it stands in, so a failure here leaves this helper but
        // not the test that called it.
        QVERIFY(db.open());
        Sql::exec(db, "CREATE TABLE kunden (name TEXT)");
        Sql::exec(db, "INSERT INTO kunden VALUES ('Meier')");
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
}
} // namespace

// Qt Test calls the private slots by name: a slot ending in _data fills the table, and its partner
// then runs once per row with fresh local objects. No members are shared, so the tests do not
// depend on their order.
class TstDatabase : public QObject {
    Q_OBJECT
private slots:
    // Supplies the "engine" column that QFETCH reads in the test; the name has to match there.
    void firstStartData_data() { TestHome::addEngineRows(); }
    void firstStartData() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(Sql::scalar(db, "SELECT Count(*) FROM TBL_PERSONAL").toInt(), 3);
        // The operator is looked up by the hash of the code, so hashFor has to give the same value
        // for the same database and code as it did when the row was stored. A salt drawn anew per
        // call would find no row, and toInt would give 0 instead of 2.
        QCOMPARE(Sql::scalar(db, "SELECT PersonalID FROM TBL_PERSONAL WHERE Password = ?",
                             {OperatorCode::hashFor(db, FirstStartData::kCashierCode)})
                     .toInt(),
                 2);
        // Codes are never stored in the clear.
        QCOMPARE(Sql::scalar(db, "SELECT Count(*) FROM TBL_PERSONAL WHERE Password IN (?, ?, ?)",
                             {FirstStartData::kAdminCode, FirstStartData::kCashierCode,
                              FirstStartData::kTrainingCode})
                     .toInt(),
                 0);
        QCOMPARE(
            Sql::scalar(db, "SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?", {6}).toString(),
            FirstStartData::kVoucherPrefix);
        // The exact layout version of a new database. Raising it in the code means changing this
        // literal as well.
        QCOMPARE(t.db->schemaVersion(), QString("4.5.12"));
        // OID is not among the values given, so a positive result shows that the database assigned
        // the key and that the insert handed it back.
        const qint64 id = Sql::insert(db, "TBL_ORDERS", {{"O_PERSONAL", "2"}, {"O_NR", 0}}, "OID");
        QVERIFY(id > 0);
    }

    void dataSurvivesReopening_data() { TestHome::addEngineRows(); }
    void dataSurvivesReopening() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The first start supplies five rows, so this one is the sixth. After reopening, 5 would
        // mean it was lost, and a larger number that the first-start rows were added again.
        QVERIFY(
            Sql::insertRow(t.db->main(), "TBL_PFAND", {{"Pf_name", "Test"}, {"Pf_preis", 0.5}}));
        QVERIFY(t.db->reopenMain(false));
        // Reopening neither recreates the first-start data nor loses rows.
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND").toInt(), 6);
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PERSONAL").toInt(), 3);
    }

    // Statements kept prepared belong to one connection: after a reconnect they are prepared
    // anew on the new one, and closing never leaves a query behind on a removed connection.
    void preparedStatementsFollowTheConnection_data() { TestHome::addEngineRows(); }
    void preparedStatementsFollowTheConnection() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString count = "SELECT Count(*) FROM TBL_PFAND WHERE Pf_preis > ?";
        // Fetches main() at call time, so the same lambda serves the old connection and the one
        // after reopening. A failed run gives -1, which keeps it apart from a true count of 0. The
        // Run ends with the call and holds no query open afterwards.
        auto countAbove = [&](double price) {
            StatementCache::Run run = t.db->statements().exec(t.db->main(), count, {price});
            return run.ok() && run.query().next() ? run.query().value(0).toInt() : -1;
        };
        // A limit of -1 also takes in rows with a price of 0. The row added later costs 0.5 and so
        // raises this count by exactly one.
        const int all = countAbove(-1);
        QVERIFY(all > 0);
        QCOMPARE(countAbove(1000), 0); // the same statement with another value
        {
            // A run of several rows let go half-read does not keep the table from changing.
            StatementCache::Run run = t.db->statements().exec(
                t.db->main(), "SELECT Pf_name FROM TBL_PFAND WHERE Pf_preis > ?", {-1.0});
            QVERIFY(run.ok() && run.query().next());
        }
        QVERIFY(Sql::insertRow(t.db->main(), "TBL_PFAND", {{"Pf_name", "Neu"}, {"Pf_preis", 0.5}}));
        QCOMPARE(countAbove(-1), all + 1);

        // Turns Qt's warning about removing a connection that still has users into a test failure.
        // It has to be set before reopenMain, because the warning would come while the old
        // connection is being removed.
        QTest::failOnWarning(QRegularExpression("still in use"));
        QVERIFY(t.db->reopenMain(false));
        QCOMPARE(countAbove(-1), all + 1);
        // A statement that cannot be prepared comes back as a Run with ok() false and the reason
        // in error(), so callers have to test ok() before they use query().
        StatementCache::Run bad =
            t.db->statements().exec(t.db->main(), "SELECT Nix FROM Nirgends", {});
        QVERIFY(!bad.ok());
        QVERIFY(!bad.error().isEmpty());
    }

    // A database of an older version, written before layout versions were stored: its voucher
    // table lacks the validity and text columns. Opening it adds the columns and keeps the rows.
    void olderDatabaseGetsNewColumns_data() { TestHome::addEngineRows(); }
    void olderDatabaseGetsNewColumns() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Not const, unlike in the other tests, since the handle is fetched again after reopening.
        QSqlDatabase db = t.db->main();
        bool ok = false;
        // The fixture has just created a current database. It is turned into an old one by
        // swapping the table for a narrower one and then removing the stored version.
        Sql::exec(db, "DROP TABLE TBL_GS", {}, &ok);
        QVERIFY(ok);
        Sql::exec(db,
                  "CREATE TABLE TBL_GS (GSID INTEGER PRIMARY KEY, GS_CODE TEXT, GS_NAME TEXT, "
                  "GS_PRICE DOUBLE PRECISION)",
                  {}, &ok);
        QVERIFY(ok);
        // Only these two columns are filled. Whatever the added columns hold for row 7 later has
        // therefore come from the upgrade.
        QVERIFY(Sql::insertRow(db, "TBL_GS", {{"GSID", 7}, {"GS_CODE", "2900001234567"}}));
        // The first start stored a current version. Left in place, it would contradict the old
        // table made above, and the test would no longer stand for a database without a version.
        Sql::exec(db, "DELETE FROM TBL_CONFIG WHERE Setting = ?", {"SchemaVersion"}, &ok);
        QVERIFY(ok);

        QVERIFY(t.db->reopenMain(false));
        db = t.db->main();
        // Setting GS_STATUS to itself changes no value but fails if the column is missing, so one
        // ok covers both new columns.
        Sql::exec(db, "UPDATE TBL_GS SET GS_VON = ?, GS_STATUS = GS_STATUS WHERE GSID = ?",
                  {"01.03.2024", 7}, &ok);
        QVERIFY(ok);
        QCOMPARE(Sql::scalar(db, "SELECT GS_VON FROM TBL_GS WHERE GSID = ?", {7}).toString(),
                 QString("01.03.2024"));
        // Row 7 was written without a status, so the 1 has to be the value the upgrade gives to
        // existing rows. A column added without a default would leave NULL, which toInt turns into
        // 0.
        QCOMPARE(Sql::scalar(db, "SELECT GS_STATUS FROM TBL_GS WHERE GSID = ?", {7}).toInt(), 1);
        QCOMPARE(Sql::scalar(db, "SELECT GS_CODE FROM TBL_GS WHERE GSID = ?", {7}).toString(),
                 QString("2900001234567"));
    }

    void trainingModeUsesTheTrainingFile_data() { TestHome::addEngineRows(); }
    void trainingModeUsesTheTrainingFile() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A marker in the real database: it must be out of sight in training and there again
        // afterwards.
        QVERIFY(Sql::insertRow(t.db->main(), "TBL_PFAND", {{"Pf_name", "Echt"}}));
        // Also with "DBConn" set, training goes to the training file.
        QVERIFY(t.db->reopenMain(true));
        // Holds for the ODBC row too, where the business database is not SQLite.
        QCOMPARE(t.db->engine(), Engine::SQLite);
        // The training file is an SQLite database in spite of its .mdb ending; the engine is not
        // told by the file name.
        QCOMPARE(t.db->main().databaseName(), t.path("data/db_training.mdb"));
        QCOMPARE(
            Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND WHERE Pf_name = ?", {"Echt"})
                .toInt(),
            0);
        // Switching back has to reach the real database again, with the marker still in it exactly
        // once.
        QVERIFY(t.db->reopenMain(false));
        QCOMPARE(
            Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND WHERE Pf_name = ?", {"Echt"})
                .toInt(),
            1);
    }

    // "kind" selects what the test puts at the path, "message" is a fragment expected in
    // lastError. The fragment is searched with contains, so "keine Datenbank" would also match the
    // longer texts of the foreign database and the folder.
    void badDatabasePathsAreRefusedUntouched_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("text file") << "text"
                                   << "keine Datenbank";
        QTest::newRow("binary file") << "binary"
                                     << "keine Datenbank";
        QTest::newRow("another program's database") << "foreign"
                                                    << "keine Datenbank der Kasse";
        QTest::newRow("missing file elsewhere") << "missing"
                                                << "gibt es nicht";
        QTest::newRow("missing folder") << "nofolder"
                                        << "existiert nicht";
        QTest::newRow("a folder") << "folder"
                                  << "keine Datenbank-Datei";
    }
    void badDatabasePathsAreRefusedUntouched() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The kind "missing" has no branch below: the path keeps this value, with the folder there
        // and the file not. "nofolder" differs in that the folder is absent as well.
        QString path = t.path("other/kasse.mdb");
        QDir().mkpath(t.path("other"));
        if (kind == "text")
            QVERIFY(FileUtil::writeFileAtomically(path, "Das ist keine Datenbank.\r\n"));
        else if (kind == "binary")
            QVERIFY(FileUtil::writeFileAtomically(path, QByteArray(5000, '\xAB')));
        else if (kind == "foreign")
            makeForeignDatabase(path);
        else if (kind == "nofolder")
            path = t.path("nirgends/kasse.mdb");
        else if (kind == "folder")
            path = t.path("other");
        // Taken after the set-up and before the open, so that the comparison below shows any write
        // to the refused file.
        const QByteArray before = TestFiles::bytes(path);
        QVERIFY(t.settings->writeConfigValue("GLOBAL", "DBPath", path));
        QVERIFY(!t.db->openMain(false));
        QVERIFY2(t.db->lastError().contains(message), qPrintable(t.db->lastError()));
        // The fixture had its main database open. A refused path leaves no main connection at all,
        // not the former one.
        QVERIFY(!t.db->isMainOpen());
        QCOMPARE(TestFiles::bytes(path), before);
        // SQLite puts a -wal file beside a database used in write-ahead mode. One here would show
        // that the refused file had been opened for work.
        QCOMPARE(QFile::exists(path + "-wal"), false);
        // SQLite by default creates a file that is not there when it opens it, so the refusal has
        // to come before the open.
        if (kind == "missing" || kind == "nofolder")
            QVERIFY(!QFile::exists(path));
    }

    void missingDataSource() {
        // Engines depend on the environment; without an ODBC set-up the test is skipped, not
        // failed.
        if (!TestHome::engines().contains("odbc"))
            QSKIP("no ODBC data source in this run");
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // DBConn moves openMain from the file to a data source, and DBODBCName says which one. The
        // unknown name must appear in the message, so that the operator can see what was looked
        // for.
        t.settings->writeConfigValue("GLOBAL", "DBConn", "ODBC");
        t.settings->writeConfigValue("GLOBAL", "DBODBCName", "gibt_es_nicht");
        QVERIFY(!t.db->openMain(false));
        QVERIFY2(t.db->lastError().contains("Die ODBC-Datenquelle 'gibt_es_nicht'"),
                 qPrintable(t.db->lastError()));
        t.settings->writeConfigValue("GLOBAL", "DBODBCName", "");
        QVERIFY(!t.db->openMain(false));
        QVERIFY(t.db->lastError().contains("keine ODBC-Datenquelle"));
    }

    void compaction() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY(Sql::insertRow(t.db->main(), "TBL_PFAND", {{"Pf_name", "Kiste"}}));
        const QString source = t.path("data/db_source.posdb");
        const QString target = t.path("data/~tmp_db_source.posdb");
        QString error;
        // The fixture still has the source open as its main database, so compactFile has to cope
        // with a source in use. It takes plain paths and reports through error.
        QVERIFY2(Database::compactFile(source, target, &error), qPrintable(error));
        // Moves the main connection to the copy, so the count below reads the compacted file and
        // not the source.
        QVERIFY(t.db->openSqliteFile(target, false));
        QCOMPARE(
            Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_PFAND WHERE Pf_name = ?", {"Kiste"})
                .toInt(),
            1);
        t.db->closeMain();

        // The destination must not exist; it is left as it is.
        QVERIFY(FileUtil::writeFileAtomically(t.path("data/busy"), "keine Datenbank"));
        QVERIFY(!Database::compactFile(source, t.path("data/busy"), &error));
        QVERIFY(error.contains("gibt es schon"));
        QCOMPARE(TestFiles::bytes(t.path("data/busy")), QByteArray("keine Datenbank"));
        // A source that is not a database leaves no destination behind.
        QVERIFY(!Database::compactFile(t.path("data/busy"), t.path("data/out"), &error));
        // The file "busy" holds plain text and now serves as the source. The failed attempt must
        // not leave a partial copy, which would also block the next attempt, as an existing
        // destination is refused.
        QVERIFY(!QFile::exists(t.path("data/out")));
        QVERIFY(!Database::compactFile(t.path("data/none"), t.path("data/out"), &error));
    }

    // What the database settings window will write: read back as written, the password
    // never in the clear in config.ini.
    void connectionSettingsRoundTrip() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A fresh home has no connection set up: the defaults are SQLite and the same business
        // path that Database itself works out.
        ConnectionSettings c = ConnectionSettings::read(*t.settings);
        QCOMPARE(c.engine(), Engine::SQLite);
        QCOMPARE(c.resolvedPath(t.home), t.db->defaultBusinessPath());
        c.useOdbc = true;
        c.dataSource = "kasse_pg";
        c.user = "leergut";
        c.password = "Geheim-42";
        QVERIFY(c.write(*t.settings));
        // Looks at the raw bytes on disk, since reading through ConnectionSettings gives the plain
        // password back and would hide a clear-text entry.
        QVERIFY(!TestFiles::bytes(t.path("data/config.ini")).contains("Geheim-42"));
        const ConnectionSettings back = ConnectionSettings::read(*t.settings);
        // The engine is derived from useOdbc: a data source counts as PostgreSQL, a file as
        // SQLite.
        QCOMPARE(back.engine(), Engine::PostgreSQL);
        QCOMPARE(back.dataSource, QString("kasse_pg"));
        QCOMPARE(back.user, QString("leergut"));
        QCOMPARE(back.password, QString("Geheim-42"));
        c.useOdbc = false;
        // Clearing has to replace the stored password. If write skipped empty fields, the old one
        // would come back in the read below.
        c.password.clear();
        // A relative path with a backslash, as typed on Windows. It is resolved against the home
        // folder and comes out with forward slashes.
        c.path = "data\\andere.posdb";
        QVERIFY(c.write(*t.settings));
        const ConnectionSettings file = ConnectionSettings::read(*t.settings);
        QCOMPARE(file.engine(), Engine::SQLite);
        QCOMPARE(file.password, QString());
        QCOMPARE(file.resolvedPath(t.home), t.path("data/andere.posdb"));
    }

    void checksumIsStoredAndCommitted() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.db->storeChecksum();
        // Both files are parsed anew from disk, so a value that exists only in the memory of
        // t.settings would not pass. The second file is the copy in the backup folder.
        QVERIFY(IniDocument(t.path("data/config.ini")).valueExists("GLOBAL", "DBCheckSum"));
        QVERIFY(IniDocument(t.path("backupdata/backupconfig.temp"))
                    .valueExists("GLOBAL", "DBCheckSum"));
    }

    void protocolEntries() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.protocol->write(QString::fromUtf8("Bediener abmelden 2"));
        // Newest first, because the start may have written entries of its own before this one.
        QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Datum, Aktion, Checkprotocol FROM "
                                                  "TBL_AUSWERTUNG ORDER BY ID DESC");
        QVERIFY(q.next());
        // The fixture's clock stands at this moment, which is what makes the time and the check
        // value predictable.
        QCOMPARE(q.value("Datum").toString(), QString("05.03.2024 14:07:31"));
        // The action has 19 characters, so the check value below is 5032024140731 + 19 =
        // 5032024140750. As a number it loses the leading zero of the day 05.
        QCOMPARE(q.value("Aktion").toString(), QString("Bediener abmelden 2"));
        // ddmmyyyyhhnnss + length of the action, enciphered with the protocol key.
        QCOMPARE(SettingsCipher::decipher(q.value("Checkprotocol").toString(),
                                          t.settings->protocolKey()),
                 QString::number(5032024140731LL + 19));
        // With an empty action nothing is added, so 31.12.2024 23:59:59 gives just 31122024235959.
        // Comparing enciphered texts works because encipher gives the same result for the same
        // text and key.
        QCOMPARE(ProtocolLog::checkValue("31.12.2024 23:59:59", "", 7),
                 SettingsCipher::encipher("31122024235959", 7));
    }

    void protocolDatabaseMend() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString file = t.path("data/protokol.posdb");
        const QString spare = t.path("defaultbackup/protokol.posdb");
        // The first start made both.
        QVERIFY(QFile::exists(file));
        QVERIFY(QFile::exists(spare));
        t.protocol->write("vorher");

        // The steps below delete and replace the protocol file, which needs its connections closed
        // first. From here on they use short-lived Database objects of their own.
        t.db.reset(); // closes the fixture's connections
        // Takes the -wal and -shm files along, so that SQLite cannot meet leftovers of the old
        // file beside a restored one. They may not exist, so the results of remove are ignored and
        // only the main file is checked.
        auto removeProtocol = [&] {
            for (const char* suffix : {"", "-wal", "-shm"})
                QFile::remove(file + QLatin1String(suffix));
            return !QFile::exists(file);
        };

        // Missing: restored from the spare copy.
        QVERIFY(removeProtocol());
        {
            // The block closes d before the next step removes the file again. openProtocol works
            // without a main database being open.
            Database d(*t.settings, *t.clock);
            QVERIFY2(d.openProtocol(), qPrintable(d.lastError()));
            QVERIFY(QFile::exists(file));
        }

        // Missing together with the spare: a German message, no new empty protocol.
        QVERIFY(removeProtocol());
        QVERIFY(QFile::remove(spare));
        {
            Database d(*t.settings, *t.clock);
            QVERIFY(!d.openProtocol());
            QVERIFY2(d.lastError().contains("fehlt"), qPrintable(d.lastError()));
            // Opening a missing file with SQLite would create an empty one and so hide the loss of
            // the protocol.
            QVERIFY(!QFile::exists(file));
        }

        // Not a database: a message, the file stays as it is.
        QVERIFY(FileUtil::writeFileAtomically(file, "kaputt"));
        {
            // The spare is still gone from the step before, so this case shows only the refusal,
            // not a restore over the damaged file.
            Database d(*t.settings, *t.clock);
            QVERIFY(!d.openProtocol());
            QVERIFY2(d.lastError().contains("kann nicht geöffnet werden"),
                     qPrintable(d.lastError()));
        }
        QCOMPARE(TestFiles::bytes(file), QByteArray("kaputt"));
    }
};

// Makes a main() with a QCoreApplication, so the tests run without a display. The .moc file has to
// be included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
