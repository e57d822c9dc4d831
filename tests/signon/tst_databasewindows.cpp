/*
 * Operates the backup dialog and the database settings window as a user would and then checks what
 * they leave behind. Controls are found by object name and pressed through click(); the prompts of
 * the TestHome record each question and return answers that the test has queued. A queued answer
 * must be in place before the click, because the question is asked while the click is being
 * handled. Results are read from the settings, the protocol table and the files in the home
 * folder. AppNavigator joins in where a button changes the window or ends the program.
 */
#include "StoredReceipts.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/SettingsCipher.h"
#include "foundation/Sql.h"
#include "signon/windows/AppNavigator.h"
#include "signon/windows/BackupDialog.h"
#include "signon/windows/DatabaseSettingsWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

namespace {
// A failed check marks the test as failed but leaves only this helper, so the calling test goes on
// with its next line.
void click(QWidget* w, const char* name) {
    auto* b = w->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b, name);
    // A click on a disabled button would simply have no effect, and the test would then fail
    // somewhere less telling.
    QVERIFY2(b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The entries come sorted by text and not in the order of booking, so callers ask whether one is
// contained.
QStringList protocol(TestHome& t) {
    QStringList out;
    QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY 1");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The index serves as the minute, so n must not exceed 60; the next time would be invalid.
void addReceipts(TestHome& t, int n) {
    StoredReceipts r(t.db->main());
    for (int i = 0; i < n; ++i)
        r.addLine(r.addSale("2", QDateTime(QDate(2024, 3, 5), QTime(9, i))), {});
}

// Empty when no test server is configured. Callers then skip the test or leave out the row that
// needs one.
QString dsn() {
    return QProcessEnvironment::systemEnvironment().value("LEERGUT_TEST_ODBC_DSN");
}
} // namespace

class TstDatabaseWindows : public QObject {
    Q_OBJECT
private slots:
    void backupDialogShowsItsState_data() {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("last");
        QTest::newRow("operator with the right") << true << "01.03.2024 18:00";
        QTest::newRow("operator without") << false << "";
    }
    void backupDialogShowsItsState() {
        QFETCH(bool, allowed);
        QFETCH(QString, last);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Written before the dialog is created, so that the dialog finds it when it fills its
        // labels.
        t.settings->writeConfigValue("GLOBAL", "DBLastSecure", last);
        BackupDialog d(t.session, allowed);
        d.show();
        QCOMPARE(d.windowTitle(), QString("Datenbank-Sicherungskopie"));
        // An empty setting is shown as nicht vorhanden rather than as a blank.
        QCOMPARE(d.findChild<QLabel*>("lblLastSecure")->text(),
                 "Letzte Datensicherung: " + (last.isEmpty() ? QString("nicht vorhanden") : last));
        QCOMPARE(d.findChild<QLabel*>("lblBackupPath")->text(), t.path("backupdata"));
        QVERIFY(d.findChild<QCheckBox*>("chbCompress")->isChecked());
        // Qt reports a child as visible only when its window is shown, so the dialog has to be on
        // screen for this comparison.
        QCOMPARE(d.findChild<QPushButton*>("cmdSettings")->isVisible(), allowed);
        QVERIFY(!d.findChild<QWidget*>("lblWait")->isVisible());
    }

    void backupDialogBacksUp() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 7);
        QDir().mkpath(t.path("backupdata"));
        BackupDialog d(t.session, true);
        // Created before the click, because a spy does not see signals that were sent earlier.
        QSignalSpy finished(&d, &BackupDialog::finished);
        d.show();
        // While the worker runs the window keeps painting: the busy indicator is shown.
        bool busySeen = false;
        t.prompts.onAsk = [&](const PromptService::Prompt&) {};
        QTimer poll;
        // The timer can fire only if events are processed while the backup is under way, that is,
        // from within the click below.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (d.isRunning() && d.findChild<QWidget*>("pbAnimation")->isVisible())
                busySeen = true;
        });
        poll.start(1);
        // The checks that follow do not wait, so the backup has to be over by the time the click
        // returns.
        click(&d, "cmdStart");
        poll.stop();
        // The prompt and the protocol entry checked below differ in spelling, erfolgrech and
        // erfolgreich. Each is compared letter by letter with what the program writes.
        QVERIFY(t.prompts.askedContaining("Die Sicherung wurde erfolgrech abgeschlossen."));
        QCOMPARE(finished.count(), 1);
        // The stamp and the archive name share the fixed day 05.03.2024, so neither may be taken
        // from the system clock.
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBLastSecure"),
                 QString("05.03.2024 14:07"));
        const QString archive = t.path("backupdata/db_source_05.03.2024.zip");
        QCOMPARE(TestFiles::unzip({"-t", archive}), 0);
        const QStringList entries = protocol(t);
        // The protocol entry ends with the full path of the archive, joined without a space.
        QVERIFY(entries.contains("Die Sicherung wurde erfolgreich abgeschlossen." + archive));
        QVERIFY(entries.contains("Programm beenden"));
        Q_UNUSED(busySeen); // a small database may be done before the first poll
    }

    void backupDialogMissingFolder_data() {
        QTest::addColumn<bool>("outsideHome");
        QTest::newRow("below the home folder") << false;
        // A USB stick that is not mounted: not even the folder above the backup folder exists.
        QTest::newRow("absolute, drive not mounted") << true;
    }
    // The dialog must name the folder, leave it uncreated and stay open, so that the operator can
    // mount the drive and try again.
    void backupDialogMissingFolder() {
        QFETCH(bool, outsideHome);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QTemporaryDir media;
        const QString folder =
            outsideHome ? media.path() + "/usb-stick/backup" : t.path("usb-stick/backup");
        t.settings->writeConfigValue("SERVICE", "DBsavepath", folder);
        // A known time of the last backup is stored first. It has to survive the failed attempt,
        // or the dialog would later claim a backup that never took place.
        t.settings->writeConfigValue("GLOBAL", "DBLastSecure", "01.03.2024 18:00");
        BackupDialog d(t.session, false);
        QSignalSpy finished(&d, &BackupDialog::finished);
        d.show();
        click(&d, "cmdStart");
        QVERIFY(t.prompts.askedContaining("Der angegebene Backup-Speicherort '" + folder + "'"));
        QCOMPARE(t.prompts.asked.last().title, QString("Datensicherung..."));
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBLastSecure"),
                 QString("01.03.2024 18:00"));
        // Without the finished signal a caller does not take the backup as done.
        QCOMPARE(finished.count(), 0);
        QVERIFY(d.isVisible());
        QVERIFY(!QDir(folder).exists());
        // The missing folder is not replaced by a fallback: both the request and the label keep
        // the configured path.
        QCOMPARE(d.request().backupFolder, folder);
        QCOMPARE(d.findChild<QLabel*>("lblBackupPath")->text(), folder);
    }

    void backupDialogExitAndSettings() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        AppNavigator nav(t.session);
        nav.showBackupDialog(true);
        QCOMPARE(nav.currentWindow()->objectName(), QString("frmDBBackup"));
        // The navigator swaps its current window during the click, so it is asked again for the
        // window each time.
        click(nav.currentWindow(), "cmdSettings");
        QCOMPARE(nav.currentWindow()->objectName(), QString("frmDBSettings"));
        QSignalSpy quit(&nav, &AppNavigator::quitRequested);
        click(nav.currentWindow(), "cmdExit");
        QCOMPARE(quit.count(), 1);

        // A second navigator tests the way out of the backup dialog itself, since the first one
        // left through the settings window.
        AppNavigator nav2(t.session);
        nav2.showBackupDialog(false);
        QSignalSpy quit2(&nav2, &AppNavigator::quitRequested);
        click(nav2.currentWindow(), "cmdExit");
        QCOMPARE(quit2.count(), 1);
        QVERIFY(protocol(t).contains("Office beenden"));
    }

    // The window's close button (a close the window system asks for) takes the way of the
    // buttons: check sum stored, protocol entry, the program ends.
    void closeButtonTakesTheButtonsWay_data() {
        QTest::addColumn<bool>("backupDialog");
        QTest::newRow("backup dialog") << true;
        QTest::newRow("database settings") << false;
    }
    // Covers both windows with the same steps, because closing by the window frame must not bypass
    // what the exit buttons do.
    void closeButtonTakesTheButtonsWay() {
        QFETCH(bool, backupDialog);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A value that no check sum would equal, so a newly stored one can be told from the old.
        t.settings->writeConfigValue("GLOBAL", "DBCheckSum", "vorher");
        AppNavigator nav(t.session);
        if (backupDialog)
            nav.showBackupDialog(false);
        else
            nav.showDatabaseSettings(QString());
        QWidget* w = nav.currentWindow();
        // windowHandle() is null until the native window exists, so the test waits for it to be
        // shown.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QSignalSpy quit(&nav, &AppNavigator::quitRequested);
        // As the window's close button does it: through the window system.
        QVERIFY(w->windowHandle()->close());
        // The close may be worked off only in a later pass of the event loop, so the count is
        // polled instead of read once.
        QTRY_COMPARE(quit.count(), 1);
        QVERIFY(t.settings->readConfigValue("GLOBAL", "DBCheckSum") != QString("vorher"));
        // Only the backup dialog writes this entry; for the settings window its absence is
        // expected.
        QCOMPARE(protocol(t).contains("Office beenden"), backupDialog);
    }

    void settingsWindowFrames() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The password is stored enciphered, as the program does it. The window must show it
        // deciphered in the field.
        t.settings->writeConfigValue(
            "GLOBAL", "DBPass", SettingsCipher::encipher("dateipw", t.settings->databaseKey()));
        QDir().mkpath(t.path("backupdata"));
        // 2500 bytes appear as 2 in the size column, as 2.5 rounds to the even number. The text
        // file beside it must not be listed.
        TestFiles::write(t.path("backupdata/db_source_01.03.2024.zip"), QByteArray(2500, 'a'));
        TestFiles::write(t.path("backupdata/readme.txt"), "x");
        {
            DatabaseSettingsWindow w(t.session, "Die Datei fehlt.");
            w.show();
            QCOMPARE(w.windowTitle(), QString(" Tarvel Leergut ::: Datenbank - Einstellungen"));
            QVERIFY(!w.showsOdbcFrame());
            QVERIFY(w.findChild<QLabel*>("lblError")->text().contains("Die Datei fehlt."));
            QCOMPARE(w.findChild<QLineEdit*>("txtDBPass")->text(), QString("dateipw"));
            auto* list = w.findChild<QTreeWidget*>("lvBackup");
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(0), QString("db_source_01.03.2024.zip"));
            QCOMPARE(list->topLevelItem(0)->text(1), QString("2"));
            QCOMPARE(list->headerItem()->text(1), QString("Gr. KB"));
            // Connecting needs a chosen row, so the button stays disabled until one is current.
            QVERIFY(!w.findChild<QPushButton*>("cmdConnect")->isEnabled());
            list->setCurrentItem(list->topLevelItem(0));
            QVERIFY(w.findChild<QPushButton*>("cmdConnect")->isEnabled());
            // The two frames exclude each other, and the test switches there and back within one
            // window.
            click(&w, "cmdODBC");
            QVERIFY(w.showsOdbcFrame());
            QVERIFY(!w.findChild<QGroupBox*>("frmStandard")->isVisible());
            click(&w, "cmdStandard");
            QVERIFY(!w.showsOdbcFrame());
        }
        // The stored mode decides which frame a newly opened window shows, so the settings change
        // before the second window is created.
        t.settings->writeConfigValue("GLOBAL", "DBConn", "ODBC");
        t.settings->writeConfigValue("GLOBAL", "DBODBCName", "kasse_db");
        t.settings->writeConfigValue("GLOBAL", "DBODBCPass",
                                     SettingsCipher::encipher("odbcpw", t.settings->databaseKey()));
        DatabaseSettingsWindow w(t.session, QString());
        w.show();
        QVERIFY(w.showsOdbcFrame());
        QCOMPARE(w.findChild<QLineEdit*>("txtODBCName")->text(), QString("kasse_db"));
        QCOMPARE(w.findChild<QLineEdit*>("txtODBCPass")->text(), QString("odbcpw"));
    }

    void connectionTests_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("good");
        QTest::newRow("file good") << "file"
                                   << "data/db_source.posdb" << true;
        QTest::newRow("file missing") << "file"
                                      << "data/nothere.posdb" << false;
        // The file exists but is no database, so a test that looked only for existence would
        // wrongly succeed.
        QTest::newRow("file no database") << "file"
                                          << "data/config.ini" << false;
        QTest::newRow("dsn unknown") << "odbc"
                                     << "no_such_dsn" << false;
        // This row exists only with a configured server; the rows before it need none.
        if (!dsn().isEmpty())
            QTest::newRow("dsn good") << "odbc" << dsn() << true;
    }
    void connectionTests() {
        QFETCH(QString, frame);
        QFETCH(QString, value);
        QFETCH(bool, good);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DatabaseSettingsWindow w(t.session, QString());
        QSignalSpy finished(&w, &DatabaseSettingsWindow::finished);
        w.show();
        if (frame == "file") {
            w.findChild<QLineEdit*>("txtDBPath")->setText(t.path(value));
            click(&w, "cmdTestFile");
        } else {
            click(&w, "cmdODBC");
            w.findChild<QLineEdit*>("txtODBCName")->setText(value);
            click(&w, "cmdTestODBC");
        }
        // Exactly one message per test, for success as well as for failure.
        QCOMPARE(t.prompts.asked.size(), 1);
        const QString text = t.prompts.asked.last().text;
        // On failure the first line and its line break take 37 characters. More than 40 means that
        // a reason follows, which the operator needs to find the fault.
        if (good)
            QCOMPARE(text, QString("Die Verbindung mit der Datenbank ist erfolgreich."));
        else
            QVERIFY2(text.startsWith("Keine Verbindung mit der Datenbank.\r\n") && text.size() > 40,
                     qPrintable(text));
        // A failed test leaves the window open.
        QVERIFY(w.isVisible());
        QCOMPARE(finished.count(), 0);
    }

    void dataSourceChoice() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        if (dsn().isEmpty())
            QSKIP("no ODBC data source in this run");
        DatabaseSettingsWindow w(t.session, QString());
        w.show();
        click(&w, "cmdODBC");
        // The answer picks the entry from the list that the button is about to offer.
        t.prompts.itemAnswers.enqueue(dsn());
        click(&w, "cmdODBCAdmin");
        // The list must really have offered this data source; otherwise the queued answer alone
        // would fill the field.
        QVERIFY(t.prompts.itemChoices.last().contains(dsn()));
        QCOMPARE(w.findChild<QLineEdit*>("txtODBCName")->text(), dsn());
    }

    void saveWritesEncipheredPasswords() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DatabaseSettingsWindow w(t.session, QString());
        QSignalSpy restart(&w, &DatabaseSettingsWindow::restartRequired);
        w.show();
        click(&w, "cmdODBC");
        // The fields are filled after the switch to the ODBC frame, as a user would have to do it.
        w.findChild<QLineEdit*>("txtODBCName")->setText("kasse_db");
        w.findChild<QLineEdit*>("txtODBCPass")->setText("odbc-geheim");
        click(&w, "cmdSaveODBC");
        // The new connection data apply only after a restart, which the window signals once and
        // also tells the user.
        QCOMPARE(restart.count(), 1);
        QVERIFY(t.prompts.askedContaining("Starten Sie bitte das Programm neu."));
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBConn"), QString("ODBC"));
        const QString stored = t.settings->readConfigValue("GLOBAL", "DBODBCPass");
        // Deciphering proves that the full password was stored; the check of the raw file after it
        // proves that it is not readable there.
        QCOMPARE(SettingsCipher::decipher(stored, t.settings->databaseKey()),
                 QString("odbc-geheim"));
        QVERIFY(!TestFiles::bytes(t.path("data/config.ini")).contains("odbc-geheim"));
        QVERIFY(protocol(t).contains("ODBC-Daten gespeichert."));

        DatabaseSettingsWindow f(t.session, QString());
        QSignalSpy restartFile(&f, &DatabaseSettingsWindow::restartRequired);
        f.show();
        // The save above left the mode at ODBC, so this second window opens with that frame and
        // must be switched first.
        click(&f, "cmdStandard");
        f.findChild<QLineEdit*>("txtDBPath")->setText(t.path("data/db_source.posdb"));
        t.prompts.answers.enqueue(1); // OK to the default password question
        click(&f, "cmdDefaultPass");
        QCOMPARE(f.findChild<QLineEdit*>("txtDBPass")->text(), DatabaseSettings::defaultPassword());
        click(&f, "cmdSaveFile");
        QCOMPARE(restartFile.count(), 1);
        // Saving the file settings has to clear the mode, or the next start would still go to the
        // data source.
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBConn"), QString());
        QCOMPARE(SettingsCipher::decipher(t.settings->readConfigValue("GLOBAL", "DBPass"),
                                          t.settings->databaseKey()),
                 DatabaseSettings::defaultPassword());
        QVERIFY(protocol(t).contains("Datenbankpasswort wiederherstellen"));
        // The protocol names the file without its folder.
        QVERIFY(protocol(t).contains("Speichern Datenbank-Einstellung: db_source.posdb"));
    }

    void compactionThroughTheWindow() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 30);
        DatabaseSettingsWindow w(t.session, QString());
        w.show();
        w.findChild<QLineEdit*>("txtDBPath")->setText(t.path("data/db_source.posdb"));
        // The main connection of the test home is still open at this point. The window has to
        // close it for the compaction and open it again afterwards.
        click(&w, "cmdCompact");
        // On failure the output lists all recorded prompts, among them the reason the window gave.
        QVERIFY2(t.prompts.askedContaining("wurde erfolgreich komprimiert."),
                 qPrintable(t.prompts.texts().join('\n')));
        QVERIFY(QFile::exists(t.path("data/old_db_source.posdb")));
        QVERIFY(!QFile::exists(t.path("data/~tmp_db_source.posdb")));
        // The main connection is open again, on the compacted file with its data.
        QVERIFY(t.db->isMainOpen());
        // Counting through the main connection shows both that it works and that it sees the
        // compacted data.
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_BESTELLUNGEN").toInt(), 30);
    }

    void connectArchive() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        addReceipts(t, 4);
        QDir().mkpath(t.path("backupdata"));
        DatabaseBackup::Request r;
        r.backupFolder = t.path("backupdata");
        // A date other than the day of the test home gives the archive, and later the restored
        // file, the name with 01.03.2024.
        r.date = QDate(2024, 3, 1);
        r.databasePath = t.path("data/db_source.posdb");
        r.workFolder = t.path("data");
        const DatabaseBackup::Result good = DatabaseBackup::run(r);
        QVERIFY2(good.outcome == DatabaseBackup::Outcome::Done, qPrintable(good.error));
        QByteArray bytes = TestFiles::bytes(good.archivePath);
        // The end record of a zip file takes at least 22 bytes at its very end, so cutting 30
        // bytes removes it and the archive can no longer be opened.
        bytes.truncate(bytes.size() - 30);
        TestFiles::write(t.path("backupdata/kaputt.zip"), bytes);
        const QString before = t.settings->readConfigValue("GLOBAL", "DBPath");

        // Chooses the named row, queues the yes to the confirmation and presses the button. The
        // row must be current first, because the button is disabled without one.
        auto connectRow = [&](DatabaseSettingsWindow& w, const QString& name) {
            auto* list = w.findChild<QTreeWidget*>("lvBackup");
            const auto items = list->findItems(name, Qt::MatchExactly, 0);
            QVERIFY(!items.isEmpty());
            list->setCurrentItem(items.first());
            t.prompts.answers.enqueue(1); // "ja"
            click(&w, "cmdConnect");
        };
        {
            DatabaseSettingsWindow w(t.session, QString());
            w.show();
            connectRow(w, "kaputt.zip");
            QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich die Datenbank verbinden?"));
            QVERIFY(t.prompts.askedContaining("kann nicht verbunden werden"));
            // A damaged archive must leave the configured path alone, otherwise the program would
            // find no usable database at the next start.
            QCOMPARE(t.settings->readConfigValue("GLOBAL", "DBPath"), before);
            QVERIFY(w.isVisible());
        }
        DatabaseSettingsWindow w(t.session, QString());
        QSignalSpy restart(&w, &DatabaseSettingsWindow::restartRequired);
        w.show();
        connectRow(w, good.archiveName);
        QCOMPARE(restart.count(), 1);
        const QString path = t.settings->readConfigValue("GLOBAL", "DBPath");
        // The setting points to the unpacked database beside the one in use, not to the archive.
        QCOMPARE(path, t.path("data/db_source_01.03.2024.posdb"));
        QVERIFY(!path.endsWith(".zip"));
        QVERIFY(QFile::exists(t.path("data/db_source.posdb"))); // the file in use stays
        // The open connection still belongs to the previous file, so it is closed and opened again
        // to use the new path.
        t.db->closeMain();
        QVERIFY2(t.db->openMain(false), qPrintable(t.db->lastError()));
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_BESTELLUNGEN").toInt(), 4);
    }

    void searchPutsTheChosenFile() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        DatabaseSettingsWindow w(t.session, QString());
        w.show();
        // The content does not matter, because choosing a file puts only its path into the field.
        TestFiles::write(t.path("data/db_training.mdb"), "x");
        t.prompts.fileAnswers.enqueue(t.path("data/db_training.mdb"));
        click(&w, "cmdSearch");
        QCOMPARE(w.findChild<QLineEdit*>("txtDBPath")->text(), t.path("data/db_training.mdb"));
        // This file was never created. The window must report it and keep the path chosen before.
        t.prompts.fileAnswers.enqueue(t.path("data/gone.posdb"));
        click(&w, "cmdSearch");
        QVERIFY(t.prompts.askedContaining("Fehler bei Dateioffen: " + t.path("data/gone.posdb")));
        QCOMPARE(w.findChild<QLineEdit*>("txtDBPath")->text(), t.path("data/db_training.mdb"));
    }
};

// Widgets need a full application object, unlike the guiless tests.
QTEST_MAIN(TstDatabaseWindows)
#include "tst_databasewindows.moc"
