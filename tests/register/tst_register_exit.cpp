/*
 * Checks what happens to the database when the register closes. Packing one file into a ZIP comes
 * first, then the choice of the next backup slot, then whole backup runs, and last the complete
 * exit with sign-off, unloading and closing of the main database. The runs are linked by the
 * GLOBAL value "CountDBCopy", which holds the slot written last and so decides the name of the
 * next archive in defaultbackup. Tests that need files or a database build their own TestHome and
 * check ok() before using it, so counters and archives do not carry over from one test to the
 * next.
 */
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/Archive.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/Sql.h"
#include "receipts/TseComponent.h"
#include "register/BackupOnRegisterExit.h"
#include "register/RegisterExit.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {
// Reads through the same settings object the backup uses, so a test sees the counter as the next
// run would find it.
QString setting(TestHome& t, const char* key) {
    return t.settings->readConfigValue("GLOBAL", QLatin1String(key));
}
} // namespace

// Qt Test calls the private slots in the order of their declaration. A slot ending in _data fills
// a table, and the slot without that ending runs once for each of its rows.
class TstRegisterExit : public QObject {
    Q_OBJECT
private slots:
    void packFileWritesOneBareEntry() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString source = t.path("data/some file.bin");
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 100000 bytes plus the three of "end" give the 100003 checked below; the different tail
        // shows that the last bytes arrive as well.
        f.write(QByteArray(100000, 'a') + "end");
        // Closing flushes the buffered bytes; without it packFile could read a shorter file.
        f.close();
        const QString archive = t.path("defaultbackup/test.zip");
        QVERIFY(Archive::packFile(source, archive));
        QCOMPARE(TestFiles::unzip({"-t", archive}), 0);
        QString names;
        // -Z1 prints bare entry names, one to a line. Comparing the whole output therefore proves
        // both that there is a single entry and that the folder "data/" is not part of its name.
        QCOMPARE(TestFiles::unzip({"-Z1", archive}, &names), 0);
        QCOMPARE(names.trimmed(), QString("some file.bin"));
        QString content;
        QCOMPARE(TestFiles::unzip({"-p", archive}, &content), 0);
        QVERIFY(content.endsWith("end"));
        QCOMPARE(content.size(), 100003);

        // A failure leaves an existing archive as it was.
        QVERIFY(!Archive::packFile(t.path("data/missing.bin"), archive));
        QCOMPARE(TestFiles::unzip({"-t", archive}), 0);
        // A target folder that does not exist is reported as a failure; packFile is not expected
        // to create it.
        QVERIFY(!Archive::packFile(source, t.path("no/such/folder/x.zip")));
    }

    // The counter holds the last slot used, 0 before the first copy. Values from 0 to 29 move on
    // by one; 30 and values outside the range, such as 45 or -3 from a damaged setting, lead back
    // to slot 1.
    void nextSlot_data() {
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        QTest::newRow("first") << 0 << 1;
        QTest::newRow("middle") << 7 << 8;
        QTest::newRow("29") << 29 << 30;
        QTest::newRow("30 wraps") << 30 << 1;
        QTest::newRow("out of range") << 45 << 1;
        QTest::newRow("negative") << -3 << 1;
    }
    void nextSlot() {
        QFETCH(int, last);
        QFETCH(int, next);
        QCOMPARE(BackupOnRegisterExit::nextSlot(last), next);
    }

    void thirtyFirstCopyReusesSlotOne() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // With "DBsave" at "0" no backup dialog is due, which the loop checks after each run.
        t.settings->writeConfigValue("SERVICE", "DBsave", "0");
        for (int i = 1; i <= 31; ++i) {
            const auto r = BackupOnRegisterExit::run(t.session);
            QVERIFY(r.written);
            // Runs 1 to 30 fill the slots of the same number; run 31 must report slot 1.
            QCOMPARE(r.slot, i <= 30 ? i : 1);
            QVERIFY(!r.showBackupDialog);
        }
        // The stored value is the slot just written, not the one to be used next.
        QCOMPARE(setting(t, "CountDBCopy"), QString("1"));
        for (int i = 1; i <= 30; ++i)
            QVERIFY(QFile::exists(t.path(QString("defaultbackup/db_source%1.zip").arg(i))));
        QVERIFY(!QFile::exists(t.path("defaultbackup/db_source31.zip")));

        // The archive is a valid ZIP holding a usable copy of the database.
        const QString archive = t.path("defaultbackup/db_source1.zip");
        QCOMPARE(TestFiles::unzip({"-t", archive}), 0);
        QString names;
        TestFiles::unzip({"-Z1", archive}, &names);
        // The entry has the same name whatever the slot; only the name of the archive carries the
        // number.
        QCOMPARE(names.trimmed(), QString("old_db_source.mdb"));
        const QString extracted = t.path("backupdata/check");
        // -o overwrites without asking, since a question from unzip would leave the test waiting
        // for input.
        QCOMPARE(TestFiles::unzip({"-o", "-q", archive, "-d", extracted}), 0);
        {
            // A connection name of its own keeps this copy apart from the database that TestHome
            // holds open. The braces end the life of the handle before removeDatabase, because Qt
            // warns about a connection still in use when a QSqlDatabase object for it exists.
            QSqlDatabase copy = QSqlDatabase::addDatabase("QSQLITE", "copycheck");
            copy.setDatabaseName(extracted + "/old_db_source.mdb");
            QVERIFY(copy.open());
            QCOMPARE(Sql::scalar(copy, "SELECT Count(*) FROM TBL_PFAND").toInt(), 5);
            copy.close();
        }
        QSqlDatabase::removeDatabase("copycheck");
    }

    void noCopyInTrainingMode_data() { TestHome::addEngineRows(); }
    void noCopyInTrainingMode() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A counter of 4 makes slot 5 the next one, so both halves of the test look at
        // db_source5.zip.
        t.settings->writeConfigValue("GLOBAL", "CountDBCopy", "4");
        t.session.trainingMode = true;
        auto r = BackupOnRegisterExit::run(t.session);
        QVERIFY(!r.written);
        QVERIFY(!r.showBackupDialog); // no backup dialog in training mode either
        QVERIFY(!QFile::exists(t.path("defaultbackup/db_source5.zip")));
        QCOMPARE(setting(t, "CountDBCopy"), QString("4"));

        t.session.trainingMode = false;
        // The same session outside training must take slot 5: the refused run has used up no slot.
        r = BackupOnRegisterExit::run(t.session);
        QCOMPARE(r.slot, 5);
        QVERIFY(r.written);
        QVERIFY(QFile::exists(t.path("defaultbackup/db_source5.zip")));
        QCOMPARE(setting(t, "CountDBCopy"), QString("5"));
        QVERIFY(r.showBackupDialog); // "DBsave" is "1" by default
        // The run only reports that a dialog is due; it asks the user nothing itself.
        QVERIFY(t.prompts.asked.isEmpty());
    }

    // The shared PostgreSQL database: the register that closes first once the last copy is a
    // day old dumps it (pg_dump, custom format) into the rotation; every other close that day
    // makes none. A failed dump leaves the counter, is in the protocol, and the next close
    // tries again.
    void sharedDatabaseCopiedOnceADay() {
        if (!TestHome::engines().contains("odbc"))
            QSKIP("no PostgreSQL server (LEERGUT_TEST_ODBC_DSN)");
        TestHome t("odbc");
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("GLOBAL", "CountDBCopy", "4");
        // This home has no earlier copy, so the first close counts as due and goes from slot 4 to
        // 5.
        auto r = BackupOnRegisterExit::run(t.session);
        QVERIFY(r.written);
        QCOMPARE(setting(t, "CountDBCopy"), QString("5"));
        const QString archive = t.path("defaultbackup/db_source5.zip");
        QCOMPARE(TestFiles::unzip({"-t", archive}), 0);
        QString names;
        TestFiles::unzip({"-Z1", archive}, &names);
        QVERIFY2(names.trimmed().endsWith(".dump"), qPrintable(names));
        // pg_restore reads the dump back.
        QString why;
        QVERIFY2(
            DatabaseBackup::verify(archive, DatabaseBackup::Content::PgDump, t.path("data"), &why),
            qPrintable(why));

        // Three more registers (or this one again) closing the same day: no copy.
        for (int i = 0; i < 3; ++i) {
            // Three steps of 3600 seconds end three hours after the copy, still within the day.
            // The test moves the clock itself and so needs no waiting.
            t.clock->advanceSeconds(3600);
            QVERIFY(!BackupOnRegisterExit::run(t.session).written);
        }
        QCOMPARE(setting(t, "CountDBCopy"), QString("5"));
        QVERIFY(!QFile::exists(t.path("defaultbackup/db_source6.zip")));

        // A day later the dump fails (the data source is gone): protocol, counter unchanged.
        t.clock->advanceSeconds(24 * 3600);
        // The clock now stands 27 hours after the copy, so a new one is due, and the unknown data
        // source makes it fail.
        t.settings->writeConfigValue("GLOBAL", "DBODBCName", "gibt_es_nicht");
        QVERIFY(!BackupOnRegisterExit::run(t.session).written);
        QCOMPARE(setting(t, "CountDBCopy"), QString("5"));
        // The protocol names the slot that was tried, 6, although the counter stays at 5. The % in
        // the pattern stands for the reason, whose wording is left open.
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                             {"Datenbankkopie db_source6.zip fehlgeschlagen: %"})
                     .toInt(),
                 1);
        // The next close that day tries again and copies.
        t.settings->writeConfigValue("GLOBAL", "DBODBCName",
                                     qEnvironmentVariable("LEERGUT_TEST_ODBC_DSN"));
        // One minute is enough: the day is counted from the last successful copy, so a failed
        // attempt does not put off the next one.
        t.clock->advanceSeconds(60);
        QVERIFY(BackupOnRegisterExit::run(t.session).written);
        QCOMPARE(setting(t, "CountDBCopy"), QString("6"));
        QVERIFY(QFile::exists(t.path("defaultbackup/db_source6.zip")));
    }

    // Operator 1 may change the backup settings even with UserSetting5 at 0; for operator 2 the
    // column decides.
    void backupDialogSettingsRight_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("right5");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("operator 1") << "1" << 0 << true;
        QTest::newRow("operator with UserSetting5") << "2" << 1 << true;
        QTest::newRow("operator without UserSetting5") << "2" << 0 << false;
    }
    void backupDialogSettingsRight() {
        QFETCH(QString, op);
        QFETCH(int, right5);
        QFETCH(bool, allowed);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting5 = ? WHERE PersonalID = ?",
                  {right5, op.toInt()});
        t.session.operatorId = op;
        // Signing off forgets the operator; the right is taken before.
        const auto r = RegisterExit::run(t.session, [&] { t.session.operatorId.clear(); });
        QVERIFY(r.showBackupDialog);
        QCOMPARE(r.settingsAllowed, allowed);
    }

    void exitSteps() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        t.session.tse = TseComponent::create();
        bool signedOff = false;
        const auto r = RegisterExit::run(t.session, [&] {
            // Inside a lambda QVERIFY returns from the lambda only. If it fails here, signedOff
            // stays false and the check after the run fails too.
            QVERIFY(t.db->isMainOpen()); // still open while signing off
            signedOff = true;
        });
        QVERIFY(signedOff);
        // Exactly one unload, so neither a forgotten nor a repeated one passes.
        QCOMPARE(t.session.tse->unloadCount(), 1);
        QVERIFY(r.written);
        QVERIFY(!t.db->isMainOpen());
        // The protocol is a separate database that can still be read once the main one is closed.
        // Descending ID puts the newest row first, so the program end must be the last thing
        // written.
        QCOMPARE(Sql::scalar(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID DESC")
                     .toString(),
                 QString("Programm beenden"));
    }
};

// These tests open no windows, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TstRegisterExit)
#include "tst_register_exit.moc"
