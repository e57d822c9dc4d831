/*
 * Runs real backups, restores and compactions on files in temporary folders and judges the results
 * with independent means. The usual path is: addReceipts() fills the database of a TestHome,
 * sqliteRequest() describes the job, DatabaseBackup::run packs it, the unzip command-line tool
 * unpacks the archive, and FileDb opens the copy to check its integrity and count its receipts.
 * Further tests cover the list of backup files, the enciphered passwords in the settings and a
 * PostgreSQL dump with its restore. The unzip tool must be installed; the PostgreSQL test skips
 * itself when no server is configured.
 */
#include "StoredReceipts.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/Archive.h"
#include "foundation/BackupFolderList.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/DatabaseCompaction.h"
#include "foundation/PgDump.h"
#include "foundation/SettingsCipher.h"
#include "foundation/Sql.h"
#include "signon/DatabaseSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A file connection of the test's own to a database file.
class FileDb {
public:
    // The path should name an existing file, because SQLite would otherwise create an empty
    // database there. The connection name of its own keeps this connection apart from those of the
    // TestHome.
    explicit FileDb(const QString& path) : m_name(Sql::newConnectionName("tstfile")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    // The class keeps the name and no QSqlDatabase, since Qt warns about a connection that is
    // removed while handles to it still exist.
    ~FileDb() { Sql::removeConnection(m_name); }
    // The false keeps a mere lookup from opening the connection.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    // SQLite answers with the single word ok for a sound file and with descriptions of the damage
    // otherwise.
    QString integrity() const {
        return Sql::scalar(db(), QStringLiteral("PRAGMA integrity_check")).toString();
    }
    int receipts() const {
        return Sql::scalar(db(), QStringLiteral("SELECT Count(*) FROM TBL_BESTELLUNGEN"), {}, -1)
            .toInt();
    }

private:
    QString m_name;
};

// Each receipt gets one line with default values, so heads and lines are equal in number.
void addReceipts(TestHome& t, int count) {
    StoredReceipts r(t.db->main());
    for (int i = 0; i < count; ++i) {
        // The minute wraps after 60 receipts, because QTime(10, 60) would be invalid. Receipt 61
        // has the time of the first one again.
        const qint64 id =
            r.addSale(QStringLiteral("2"), QDateTime(QDate(2024, 3, 5), QTime(10, i % 60)));
        r.addLine(id, StoredReceipts::Line{});
    }
}

// The fixed date makes the archive name predictable: db_source_12.03.2024.zip. The work folder is
// the folder of the database itself, so leftovers of a backup would show up beside it.
DatabaseBackup::Request sqliteRequest(TestHome& t, const QString& folder) {
    DatabaseBackup::Request r;
    r.backupFolder = folder;
    r.date = QDate(2024, 3, 12);
    r.databasePath = t.path(QStringLiteral("data/db_source.posdb"));
    r.workFolder = t.path(QStringLiteral("data"));
    return r;
}

// Unpacks the one entry of archive with the command-line tool into file.
bool unzipTo(const QString& archive, const QString& file) {
    QProcess p;
    // With -p the tool writes the bare content to standard output, which goes straight into the
    // file and so stays byte for byte the same.
    p.setStandardOutputFile(file);
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), archive});
    // A tool that is missing or takes longer than a minute also ends in false, as
    // waitForFinished() then fails.
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QString entryNames(const QString& archive) {
    QString names;
    // -Z1 prints one bare name per line. After trimming, an archive with one entry gives just that
    // name, and a second entry would break the comparison.
    TestFiles::unzip({QStringLiteral("-Z1"), archive}, &names);
    return names.trimmed();
}

// Damages a copy of a good archive: cut off, or one byte of the packed data changed (the CRC no
// longer matches).
QString damage(const QString& good, const QString& how) {
    // Byte 60 lies behind the 30-byte local header and the 15 characters of db_source.posdb, which
    // end at 45. The XOR with a non-zero value is certain to change it.
    QByteArray bytes = TestFiles::bytes(good);
    // The damaged copy gets a name of its own, so the caller can still restore the good archive
    // afterwards.
    const QString out = good + QStringLiteral(".") + how + QStringLiteral(".zip");
    if (how == QLatin1String("truncated"))
        bytes.truncate(bytes.size() / 2);
    else if (how == QLatin1String("crc"))
        bytes[60] = char(bytes.at(60) ^ 0x5a); // inside the entry's packed data
    else if (how == QLatin1String("notzip"))
        bytes = "this is no archive";
    TestFiles::write(out, bytes);
    return out;
}
} // namespace

class TstBackup : public QObject {
    Q_OBJECT
private slots:
    void datedArchiveNames() {
        QTemporaryDir dir;
        const QDate day(2024, 3, 12);
        QCOMPARE(DatabaseBackup::datedArchiveName(dir.path(), day),
                 QString("db_source_12.03.2024.zip"));
        // One letter is enough as content, since the next free name depends on which files exist
        // and not on what they hold.
        TestFiles::write(dir.filePath("db_source_12.03.2024.zip"), "x");
        QCOMPARE(DatabaseBackup::datedArchiveName(dir.path(), day),
                 QString("db_source_12.03.2024_1.zip"));
        TestFiles::write(dir.filePath("db_source_12.03.2024_1.zip"), "x");
        QCOMPARE(DatabaseBackup::datedArchiveName(dir.path(), day),
                 QString("db_source_12.03.2024_2.zip"));
    }

    void backupRestoresWithItsReceipts() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The number is compared with the count in the unpacked copy, which proves that the data
        // came along and not just an empty schema.
        addReceipts(t, 25);
        const QString folder = t.path("backupdata");
        QDir().mkpath(folder);
        const DatabaseBackup::Result first = DatabaseBackup::run(sqliteRequest(t, folder));
        QVERIFY2(first.outcome == DatabaseBackup::Outcome::Done, qPrintable(first.error));
        QCOMPARE(first.archiveName, QString("db_source_12.03.2024.zip"));
        // The entry carries the plain file name without folders, so it unpacks wherever it is
        // wanted.
        QCOMPARE(entryNames(first.archivePath), QString("db_source.posdb"));
        // unzip -t reads the entries and compares their CRC; 0 means no error was found.
        QCOMPARE(TestFiles::unzip({"-t", first.archivePath}), 0);
        const QString restored = t.path("restored.posdb");
        QVERIFY(unzipTo(first.archivePath, restored));
        {
            // The inner block closes this connection before the next backup runs.
            FileDb copy(restored);
            QCOMPARE(copy.integrity(), QString("ok"));
            QCOMPARE(copy.receipts(), 25);
        }
        // A second backup of the day gets the counter; no copy is left in the work folder.
        const DatabaseBackup::Result second = DatabaseBackup::run(sqliteRequest(t, folder));
        QVERIFY2(second.outcome == DatabaseBackup::Outcome::Done, qPrintable(second.error));
        QCOMPARE(second.archiveName, QString("db_source_12.03.2024_1.zip"));
        // Names with a leading dot are hidden on Unix. Without QDir::Hidden the list would be
        // empty even if a working copy had been left behind.
        QCOMPARE(QDir(t.path("data")).entryList({".sicherung-*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }

    void missingFolderWritesNothing() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Several levels are missing, so a backup that quietly created its target path would be
        // noticed below.
        const QString folder = t.path("no/such/folder");
        const DatabaseBackup::Result r = DatabaseBackup::run(sqliteRequest(t, folder));
        QVERIFY(r.outcome == DatabaseBackup::Outcome::MissingFolder);
        // The message quotes the folder, so the operator sees which setting to correct.
        QVERIFY(r.error.contains("'" + folder + "'"));
        QVERIFY(!QDir(folder).exists());
    }

    void damagedArchivesAreFound_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("wrong CRC") << "crc";
        QTest::newRow("no archive") << "notzip";
    }
    // Each kind of damage must be caught by both ways in, verify() and restoreBeside(), and the
    // undamaged original must still restore afterwards.
    void damagedArchivesAreFound() {
        QFETCH(QString, how);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 5);
        QDir().mkpath(t.path("backupdata"));
        const DatabaseBackup::Result r =
            DatabaseBackup::run(sqliteRequest(t, t.path("backupdata")));
        QVERIFY2(r.outcome == DatabaseBackup::Outcome::Done, qPrintable(r.error));
        const QString bad = damage(r.archivePath, how);
        QString why;
        QVERIFY(!DatabaseBackup::verify(bad, DatabaseBackup::Content::SqliteDatabase,
                                        t.path("data"), &why));
        // A refusal has to come with a reason that can be shown to the operator.
        QVERIFY(!why.isEmpty());
        // "verbinden": a German message, and no file left beside the database.
        const QStringList before = QDir(t.path("data")).entryList(QDir::Files | QDir::Hidden);
        QString restored;
        QVERIFY(!DatabaseBackup::restoreBeside(bad, t.path("data"), &restored, &why));
        // The wording depends on the damage: a broken archive is reported differently from a file
        // that is no archive, so either fragment will do.
        QVERIFY(why.contains("beschädigt") || why.contains("keine"));
        // The complete listing, hidden files included, must equal the one taken before. A
        // half-unpacked database or a temporary file would make it longer.
        QCOMPARE(QDir(t.path("data")).entryList(QDir::Files | QDir::Hidden), before);
        // The good archive restores beside the database as a new file.
        QVERIFY2(DatabaseBackup::restoreBeside(r.archivePath, t.path("data"), &restored, &why),
                 qPrintable(why));
        // The name comes from the archive with .zip replaced by .posdb, which keeps the restored
        // file apart from db_source.posdb in use.
        QCOMPARE(QFileInfo(restored).fileName(), QString("db_source_12.03.2024.posdb"));
        // The temporary FileDb closes its connection at the end of this statement.
        QCOMPARE(FileDb(restored).receipts(), 5);
    }

    void packedFileThatIsNoDatabaseFailsVerification() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString source = t.path("data/db_source_x.posdb");
        // These bytes lack the SQLite header but can be packed without trouble. Only a check of
        // the content can therefore fail here, not the zip step.
        TestFiles::write(source, QByteArray(8192, 'x'));
        const QString archive = t.path("backupdata/x.zip");
        QDir().mkpath(t.path("backupdata"));
        QString why;
        QVERIFY(!DatabaseBackup::packVerified(source, archive,
                                              DatabaseBackup::Content::SqliteDatabase, &why));
        // An archive that failed its check must not stay behind, where it would look like a usable
        // backup.
        QVERIFY(!QFile::exists(archive));
    }

    // Checks that a backup taken during foreign writes holds a consistent state: no receipt may be
    // split between what was copied and what was not.
    void backupWhileAnotherProcessBooks() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QDir().mkpath(t.path("backupdata"));
        QProcess driver;
        driver.setProgram(QStringLiteral(BOOKING_DRIVER));
        // The driver gets a home folder of its own but books into the very database file that is
        // being backed up. It runs until the kill() below.
        driver.setArguments({"--home", t.path("register2"), "--register", "2", "--operator", "12",
                             "--count", "0", "--sqlite", t.path("data/db_source.posdb")});
        driver.start();
        QVERIFY(driver.waitForStarted());
        // Wait until it has booked a few receipts.
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // The output is collected across reads, because one read may end in the middle of a word.
        // The loop gives up after about a minute, and the check after it then fails.
        while (out.count("booked") < 5 && clock.elapsed() < 60000) {
            driver.waitForReadyRead(1000);
            out += driver.readAllStandardOutput();
        }
        QVERIFY(out.count("booked") >= 5);
        QList<DatabaseBackup::Result> results;
        for (int i = 0; i < 3; ++i)
            results << DatabaseBackup::run(sqliteRequest(t, t.path("backupdata")));
        // The driver is stopped only after all three backups, so that it can write during each of
        // them. The archives are examined afterwards.
        driver.kill();
        driver.waitForFinished();
        for (const DatabaseBackup::Result& r : results) {
            QVERIFY2(r.outcome == DatabaseBackup::Outcome::Done, qPrintable(r.error));
            // The archive names differ by their counter, so each one is unpacked into a file of
            // its own.
            const QString restored = t.path("data/check_" + r.archiveName + ".posdb");
            QVERIFY(unzipTo(r.archivePath, restored));
            FileDb copy(restored);
            QCOMPARE(copy.integrity(), QString("ok"));
            // Whole receipts only: every head has its lines, tagged "#k/n @order" 1..n, and
            // no line is without its head.
            QHash<qint64, QList<QString>> lines;
            // The lines are grouped by receipt first, so that they can be matched with the heads
            // below.
            QSqlQuery q = Sql::exec(copy.db(), "SELECT BonNr, PRODNAME FROM TBL_VWAREN");
            while (q.next())
                lines[q.value(0).toLongLong()] << q.value(1).toString();
            QSqlQuery h = Sql::exec(copy.db(), "SELECT ID FROM TBL_BESTELLUNGEN");
            int heads = 0;
            static const QRegularExpression tag(QStringLiteral("#(\\d+)/(\\d+) @(\\d+)$"));
            while (h.next()) {
                ++heads;
                // take() also removes the lines from the hash. What is left after the loop has no
                // head and fails the last check.
                const QList<QString> own = lines.take(h.value(0).toLongLong());
                QVERIFY(!own.isEmpty());
                // A set drops repeated positions: tags 1/3, 2/3 and 2/3 give two entries instead
                // of three and fail.
                QSet<int> seen;
                int n = -1;
                for (const QString& name : own) {
                    const auto m = tag.match(name);
                    QVERIFY2(m.hasMatch(), qPrintable(name));
                    // The first line sets the expected count, and the further lines of the receipt
                    // must state the same one.
                    if (n < 0)
                        n = m.captured(2).toInt();
                    QCOMPARE(m.captured(2).toInt(), n);
                    seen.insert(m.captured(1).toInt());
                }
                QCOMPARE(int(seen.size()), n);
            }
            // Without this an empty copy would pass, since the loop would have had nothing to
            // check.
            QVERIFY(heads > 0);
            QVERIFY(lines.isEmpty());
        }
    }

    void compactionKeepsDataAndOldFile() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 40);
        // Only lines are deleted, which leaves free space in the file to reclaim. The heads stay,
        // hence 40 receipts at the end.
        Sql::exec(t.db->main(), "DELETE FROM TBL_VWAREN WHERE BonNr > 20");
        const QString path = t.path("data/db_source.posdb");
        // The main connection has to be closed first, because compact() refuses a database that is
        // in use.
        t.db->closeMain();
        QString why;
        QVERIFY2(DatabaseCompaction::compact(path, &why), qPrintable(why));
        // The file from before the compaction is kept under the old_ name, while the temporary one
        // has to be gone.
        QVERIFY(QFile::exists(t.path("data/old_db_source.posdb")));
        QVERIFY(!QFile::exists(t.path("data/~tmp_db_source.posdb")));
        FileDb db(path);
        QCOMPARE(db.integrity(), QString("ok"));
        QCOMPARE(db.receipts(), 40);
    }

    void compactionFailureLeavesFiles() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString path = t.path("data/broken.posdb");
        // The content is no database, so compaction fails partway. The file must then keep its
        // bytes, with no temporary or old_ file beside it.
        TestFiles::write(path, QByteArray(4096, 'z'));
        QString why;
        QVERIFY(!DatabaseCompaction::compact(path, &why));
        QVERIFY(!why.isEmpty());
        QCOMPARE(TestFiles::bytes(path), QByteArray(4096, 'z'));
        QVERIFY(!QFile::exists(t.path("data/~tmp_broken.posdb")));
        QVERIFY(!QFile::exists(t.path("data/old_broken.posdb")));
        // A database another connection still writes (its write-ahead log has content) is not
        // compacted.
        const QString live = t.path("data/db_source.posdb");
        // Without automatic checkpoints the booked receipts stay in the write-ahead log, which
        // gives the case its precondition.
        Sql::exec(t.db->main(), "PRAGMA wal_autocheckpoint=0");
        addReceipts(t, 3);
        // Makes sure that the log really has content; otherwise the refusal below would be tested
        // under the wrong condition.
        QVERIFY(QFileInfo(live + "-wal").size() > 0);
        // Only the main file is compared. It must not change, and that includes moving the log
        // into it.
        const QByteArray before = TestFiles::bytes(live);
        QVERIFY(!DatabaseCompaction::compact(live, &why));
        QVERIFY(why.contains("benutzt"));
        QCOMPARE(TestFiles::bytes(live), before);
        QVERIFY(!QFile::exists(t.path("data/~tmp_db_source.posdb")));
    }

    void backupList() {
        // A kilobyte counts 1000 bytes here, so 1499 bytes are 1.499 and round down to 1.
        QCOMPARE(BackupFolderList::kilobytes(0), qint64(0));
        QCOMPARE(BackupFolderList::kilobytes(1499), qint64(1));
        QCOMPARE(BackupFolderList::kilobytes(1500), qint64(2)); // half to even
        QCOMPARE(BackupFolderList::kilobytes(2500), qint64(2)); // half to even
        QCOMPARE(BackupFolderList::kilobytes(2501), qint64(3));
        QTemporaryDir dir;
        TestFiles::write(dir.filePath("b.zip"), QByteArray(2500, 'a'));
        // The extension in capitals has to be recognised too, and the row must come first because
        // the list is sorted by name.
        TestFiles::write(dir.filePath("a.MDB"), QByteArray(10, 'a'));
        TestFiles::write(dir.filePath("c.posdb"), QByteArray(1500, 'a'));
        TestFiles::write(dir.filePath("notes.txt"), "x");
        const QList<BackupFolderList::Row> rows = BackupFolderList::read(dir.path());
        // Four files were written, but notes.txt is neither an archive nor a database and is left
        // out.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).name, QString("a.MDB"));
        // b.zip with 2500 bytes and c.posdb with 1500 bytes both show 2, as halves go to the even
        // number.
        QCOMPARE(rows.at(1).kilobytes, qint64(2));
        QCOMPARE(rows.at(2).kilobytes, qint64(2));
        QVERIFY(rows.at(1).created.isValid());
    }

    void settingsSaveEnciphersPasswords() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DatabaseSettings s(t.session);
        // A path of blanks only is refused.
        QVERIFY(!s.saveFile("  ", "x"));
        QVERIFY(s.saveFile(t.path("data/other.posdb"), "geheim1"));
        const QString stored = t.settings->readConfigValue("GLOBAL", "DBPass");
        QVERIFY(!stored.contains("geheim1"));
        // The stored text must be reversible with the key of the same settings; a value that
        // merely looks different would be of no use for connecting.
        QCOMPARE(SettingsCipher::decipher(stored, t.settings->databaseKey()), QString("geheim1"));
        // An empty DBConn stands for the database file, the word ODBC for a data source. Each save
        // sets the mode along with its password.
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBConn"), QString());
        QVERIFY(s.saveOdbc("leergut_dsn", "pw2"));
        const QString odbc = t.settings->readConfigValue("GLOBAL", "DBODBCPass");
        QVERIFY(!odbc.contains("pw2"));
        QCOMPARE(SettingsCipher::decipher(odbc, t.settings->databaseKey()), QString("pw2"));
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBConn"), QString("ODBC"));
        // Written to the file, not only in memory.
        const QByteArray file = TestFiles::bytes(t.path("data/config.ini"));
        // The file is read back as raw bytes, past the settings object, so a value that was never
        // written would be noticed.
        QVERIFY(file.contains("DBConn=ODBC"));
        QVERIFY(!file.contains("pw2") && !file.contains("geheim1"));
    }

    void pgDumpRestoresIntoFreshDatabase() {
        // The variable names the data source of a test server. The test is skipped without it,
        // since it has to create and drop a database there.
        const QString dsn = QProcessEnvironment::systemEnvironment().value("LEERGUT_TEST_ODBC_DSN");
        if (dsn.isEmpty())
            QSKIP("no PostgreSQL test server");
        TestHome t(QStringLiteral("odbc"));
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 12);
        const QString sumSql = "SELECT Count(*), Sum(ProdPrice * PRODVOL) FROM TBL_VWAREN";
        // The count and the sum are taken before the dump and compared with the restored tables at
        // the end. The sum also reveals changed values that leave the count the same.
        QSqlQuery before = Sql::exec(t.db->main(), sumSql);
        QVERIFY(before.next());
        DatabaseBackup::Request r;
        r.backupFolder = t.path("backupdata");
        QDir().mkpath(r.backupFolder);
        r.date = QDate(2024, 3, 12);
        r.odbc = true;
        r.workFolder = t.path("data");
        QString why;
        // Breaks the data source name down into host, port, database and user, which the
        // command-line tools need one by one.
        QVERIFY2(PgDump::targetOf(dsn, QString(), &r.target, &why), qPrintable(why));
        r.target.schema = t.odbcSchema();
        // The password goes through the environment only.
        r.target.password = "geheim";
        // Command lines can be read by other users of a machine, so the password must not appear
        // among the arguments.
        QVERIFY(!PgDump::dumpArguments(r.target, "x.dump").join(' ').contains("geheim"));
        // The password was set for the check above only; the backup itself runs with an empty one.
        r.target.password.clear();
        const DatabaseBackup::Result result = DatabaseBackup::run(r);
        QVERIFY2(result.outcome == DatabaseBackup::Outcome::Done, qPrintable(result.error));
        QCOMPARE(entryNames(result.archivePath), r.target.database + ".dump");

        // pg_restore into a fresh database.
        const QString fresh = QStringLiteral("restore_%1").arg(QCoreApplication::applicationPid());
        // The name contains the process id, so runs at the same time do not collide. A leftover of
        // an earlier run with the same id is dropped first.
        Sql::exec(t.db->main(), "DROP DATABASE IF EXISTS " + fresh);
        bool ok = false;
        QSqlQuery created = Sql::exec(t.db->main(), "CREATE DATABASE " + fresh, {}, &ok);
        QVERIFY2(ok, qPrintable(created.lastError().text()));
        const QString dump = t.path("data/restore.dump");
        QVERIFY(unzipTo(result.archivePath, dump));
        QProcess restore;
        // --no-owner gives the restored objects to the connecting user, so the original owner need
        // not exist on the server.
        restore.start(PgDump::program("pg_restore"),
                      {"--no-owner", "-h", r.target.host, "-p", r.target.port, "-U", r.target.user,
                       "-d", fresh, dump});
        QVERIFY(restore.waitForFinished(120000));
        QVERIFY2(restore.exitCode() == 0, restore.readAllStandardError().constData());
        const QString name = Sql::newConnectionName("restored");
        {
            // The inner block ends the lives of this handle and its query before removeDatabase()
            // is called.
            QSqlDatabase db = QSqlDatabase::addDatabase("QODBC", name);
            // The connection is spelled out in full because the data source name leads to the
            // original database and not to the fresh one.
            db.setDatabaseName(QStringLiteral("DRIVER={PostgreSQL Unicode};SERVER=%1;PORT=%2;"
                                              "DATABASE=%3;UID=%4")
                                   .arg(r.target.host, r.target.port, fresh, r.target.user));
            QVERIFY2(db.open(), qPrintable(db.lastError().text()));
            // The new connection knows nothing of the schema used by the test home, so the table
            // name is qualified with it.
            QSqlQuery after = Sql::exec(db, "SELECT Count(*), Sum(ProdPrice * PRODVOL) FROM " +
                                                t.odbcSchema() + ".TBL_VWAREN");
            QVERIFY(after.next());
            QCOMPARE(after.value(0).toInt(), before.value(0).toInt());
            QCOMPARE(after.value(1).toDouble(), before.value(1).toDouble());
            QCOMPARE(Sql::scalar(db, "SELECT Count(*) FROM " + t.odbcSchema() + ".TBL_BESTELLUNGEN")
                         .toInt(),
                     12);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        // This comes last because PostgreSQL does not drop a database that still has open
        // connections.
        Sql::exec(t.db->main(), "DROP DATABASE IF EXISTS " + fresh);
    }
};

QTEST_GUILESS_MAIN(TstBackup)
#include "tst_backup.moc"
