/*
 * Drives the till's start sequence and its update check against temporary home folders, scripted
 * prompts and a small web server on loopback. A fixture wires the services into a session, a start
 * object works on that session, and the tests then read back the outcome, the files on disk, the
 * prompts asked and the session fields. Several tests call single steps of the start directly, and
 * these prepare the settings themselves because run() is not there to do it. The web server lives
 * in the test's own thread, so it answers just while the code under test lets events be processed.
 */
#include "FileUtil.h"
#include "ProgramStart.h"
#include "ScriptedPrompt.h"
#include "Session.h"
#include "SettingsStore.h"
#include "TseComponent.h"

#include "Clock.h"
#include "Database.h"
#include "ProtocolLog.h"

#include <QElapsedTimer>
#include <QLockFile>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Handed to the start as its locale, so that the check of the regional format does not depend on
// the machine that runs the test.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// A till before its start: a home folder and the services, nothing opened yet.
struct FreshTill {
    // With a root the till works in a folder owned by the caller, which lets several tills follow
    // each other or compete in one home. Without one it uses its own temporary folder, which
    // disappears with the fixture.
    explicit FreshTill(const QString& root = {})
        : home(root.isEmpty() ? dir.path() : root), settings(home),
          clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31))), db(settings, clock),
          protocol(db, settings, clock) {
        home.ensureFolders();
        // The session receives plain pointers to members of this object, so it must not be used
        // after the fixture is gone.
        session.home = home;
        session.settings = &settings;
        session.database = &db;
        session.protocol = &protocol;
        session.clock = &clock;
        session.prompts = &prompts;
    }
    // Member order matters here: home is built from dir, the services from home, settings and
    // clock. Destruction runs the other way, so the session goes first and the folder is removed
    // after the database objects.
    QTemporaryDir dir;
    HomeFolder home;
    SettingsStore settings;
    FixedClock clock;
    Database db;
    ProtocolLog protocol;
    ScriptedPrompt prompts;
    Session session;
};

// A web server on loopback that answers every request the same way.
class VersionServer : public QObject {
public:
    // Silent takes the request but sends nothing and leaves the connection open, so the client has
    // to end the wait by itself.
    enum class Mode { Answer, Silent };
    VersionServer() {
        // No port is given, so the system picks a free one and base() reads it back. Test programs
        // running side by side do not collide.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, hence the loop
            // until nextPendingConnection() returns null.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                sockets.append(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { handle(s); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    // A request may arrive in pieces, so bytes are collected until the blank line that ends the
    // header. The buffer is shared by the sockets, which works as long as requests come one after
    // another.
    void handle(QTcpSocket* s) {
        request += s->readAll();
        if (!request.contains("\r\n\r\n") || mode == Mode::Silent)
            return;
        // The second word of the request line is the path: "GET /u/4.5.ver HTTP/1.1" gives
        // "/u/4.5.ver".
        paths << QString::fromLatin1(request.split(' ').value(1));
        request.clear();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                          " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
        s->write(head + body);
        s->flush();
        // Closes after the pending bytes are written, so the answer still reaches the client
        // whole.
        s->disconnectFromHost();
    }
    QTcpServer server;
    QList<QTcpSocket*> sockets;
    QByteArray request;
    QByteArray body;
    int status = 200;
    Mode mode = Mode::Answer;
    QStringList paths;
};
} // namespace

// The slots build their own fixtures, so they can run in any order or singly. A slot ending in
// _data supplies the rows for the slot of the same name.
class TstProgramStart : public QObject {
    Q_OBJECT
private slots:
    void startOnAFreshHome() {
        FreshTill t;
        ProgramStart start(t.session);
        int splashShown = 0;
        ProgramStart::Hooks hooks;
        // A failed QVERIFY in here leaves just the lambda. The counter then stays at 0, and the
        // comparison after run() fails as well.
        hooks.showSplash = [&] {
            // The splash comes after the component objects and the instance check.
            QVERIFY(t.session.tse);
            QVERIFY(QFile::exists(ProgramStart::lockFilePath(t.home.root())));
            ++splashShown;
        };
        hooks.locale = kGerman;
        QCOMPARE(start.run(hooks), ProgramStart::Outcome::Continue);
        QCOMPARE(splashShown, 1);
        QVERIFY(t.prompts.asked.isEmpty());
        QCOMPARE(t.session.tse->objects(),
                 (QStringList{"asigntsecom.tse", "asigntsecom.Base64", "asigntsecom.QrCode"}));
        QVERIFY(t.db.protocol().isOpen());
        // The start has to create the settings file, the protocol database and its spare, and the
        // settings backup by itself. The file name doubles as the failure message.
        for (const char* f : {"data/config.ini", "data/protokol.posdb",
                              "defaultbackup/protokol.posdb", "backupdata/backupconfig.temp"})
            QVERIFY2(QFile::exists(t.home.resolve(f)), f);
        QCOMPARE(t.settings.readConfigValue("SERVICE", "UpdateURL"), QString());
        QCOMPARE(t.session.registerId, QString("1"));
        QVERIFY(!t.session.trainingMode);
        QVERIFY(!t.session.secondScreen);
    }

    void protocolDatabaseRestoredFromItsSpare() {
        QTemporaryDir dir;
        const HomeFolder home(dir.path());
        {
            // The block ends the first till before the next one starts in the same folder, which
            // releases its lock and its database.
            FreshTill first(dir.path());
            ProgramStart start(first.session);
            QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
        }
        QVERIFY(QFile::remove(home.resolve("data/protokol.posdb")));
        {
            FreshTill again(dir.path());
            ProgramStart start(again.session);
            QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
            QVERIFY(QFile::exists(home.resolve("data/protokol.posdb")));
        }
        // Without the spare the start ends.
        QVERIFY(QFile::remove(home.resolve("data/protokol.posdb")));
        QVERIFY(QFile::remove(home.resolve("defaultbackup/protokol.posdb")));
        // Both copies are gone from a home that has been started before. Unlike on a fresh home,
        // where the database is created, the start must not go on with a new, empty protocol.
        FreshTill third(dir.path());
        ProgramStart start(third.session);
        QCOMPARE(start.run({}), ProgramStart::Outcome::ProtocolFailed);
    }

    void secondInstanceIsRefused() {
        FreshTill t;
        // Held by pointer so that the lock can be given up in the middle of the test by destroying
        // its owner.
        auto first = std::make_unique<ProgramStart>(t.session);
        QVERIFY(first->acquireSingleInstance());

        // A second set of services on the same root plays the other process. It has its own
        // prompts, so the message can be told apart from those of the first till.
        FreshTill other(t.home.root());
        int splashShown = 0;
        ProgramStart::Hooks hooks;
        hooks.showSplash = [&] { ++splashShown; };
        {
            ProgramStart second(other.session);
            QCOMPARE(second.run(hooks), ProgramStart::Outcome::Quit);
        }
        QCOMPARE(splashShown, 0);
        QCOMPARE(other.prompts.asked.size(), 1);
        QCOMPARE(other.prompts.asked[0].text, QString("Das Programm ist bereits gestartet."));
        QCOMPARE(other.prompts.asked[0].buttons, QStringList{"OK"});
        // The first till took the lock but did not run, so a settings file could come just from
        // the second one. Its absence shows that the refusal comes before the settings are
        // written.
        QVERIFY(!QFile::exists(other.home.resolve("data/config.ini")));

        // Once the first till has ended, the next one starts.
        first.reset();
        ProgramStart third(other.session);
        QVERIFY(third.acquireSingleInstance());
    }

    void lockOfACrashedTillIsTakenOver() {
        FreshTill t;
        // A lock file naming a process that no longer runs.
        QFile f(ProgramStart::lockFilePath(t.home.root()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // These are the lines QLockFile keeps: process id, application name, host name. The host
        // must be this machine, because a process id can be checked for life just on its own host.
        f.write("999999\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        ProgramStart start(t.session);
        QVERIFY(start.acquireSingleInstance());
        QVERIFY(t.prompts.asked.isEmpty());
    }

    void registerIdFontsAndPrinterFlags() {
        FreshTill t;
        t.settings.prepareAtStartup();
        // The blanks around the number are there to show that the register number is trimmed: " 2
        // " becomes "2".
        t.settings.writeConfigValue("GLOBAL", "KassenID", " 2 ");
        t.settings.writeConfigValue("PROGRAMM", "KassenBtnFont", "14");
        t.settings.writeConfigValue("PROGRAMM", "KassenTextFont", "12");
        t.settings.writeConfigValue("DRUCKER", "FormularPrinter", "Laser");
        t.settings.writeConfigValue("DRUCKER", "BonPrinterPort", "1");
        // Set beforehand so that the later check proves the start steps switch training mode off,
        // not merely that it began as off.
        t.session.trainingMode = true;
        ProgramStart start(t.session);
        QStringList prepared;
        // Receives the port instead of real hardware, so the test can see whether a pole display
        // would have been prepared and on which port.
        start.poleDisplayPortHook = [&](const QString& port) { prepared << port; };
        start.preparePoleDisplay();
        start.readRegisterAndFonts();
        QCOMPARE(t.session.registerId, QString("2"));
        QCOMPARE(start.buttonFontSize, 14);
        QCOMPARE(start.textFontSize, 12);
        QVERIFY(start.pagePrinter);
        QVERIFY(start.portPrinter);
        QVERIFY(!t.session.trainingMode);
        QVERIFY(prepared.isEmpty()); // no pole-display port set

        t.settings.writeConfigValue("DRUCKER", "CustomerDisplayPort", "ttyUSB0");
        t.settings.writeConfigValue("DRUCKER", "FormularPrinter", "");
        t.settings.writeConfigValue("DRUCKER", "BonPrinterPort", "0");
        // Called without readRegisterAndFonts() this time. Both printer flags still fall back to
        // false, so this is the step that works them out, and it does so afresh from the settings
        // on each call.
        start.preparePoleDisplay();
        QCOMPARE(prepared, QStringList{"ttyUSB0"});
        QVERIFY(!start.pagePrinter);
        QVERIFY(!start.portPrinter);
    }

    // The second screen needs two things at once: more than one monitor and the window switched on
    // with "1". An empty key counts as off, even with three monitors.
    void secondScreen_data() {
        QTest::addColumn<int>("monitors");
        QTest::addColumn<QString>("displayAktiv");
        QTest::addColumn<bool>("expected");
        QTest::newRow("one monitor") << 1 << "1" << false;
        QTest::newRow("two monitors, window on") << 2 << "1" << true;
        QTest::newRow("two monitors, window off") << 2 << "0" << false;
        QTest::newRow("three monitors, key empty") << 3 << "" << false;
    }
    void secondScreen() {
        QFETCH(int, monitors);
        QFETCH(QString, displayAktiv);
        FreshTill t;
        t.settings.prepareAtStartup();
        t.settings.writeConfigValue("SECONDDISPLAY", "DisplayAktiv", displayAktiv);
        ProgramStart start(t.session);
        start.setSecondScreen(monitors);
        QTEST(t.session.secondScreen, "expected");
    }

    // A foreign regional format leads to a warning, yet the outcome stays Continue: it does not
    // block the start.
    void regionalFormatWarnedAtStart() {
        FreshTill t;
        ProgramStart start(t.session);
        ProgramStart::Hooks hooks;
        hooks.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(start.run(hooks), ProgramStart::Outcome::Continue);
        QVERIFY(t.prompts.askedContaining("Das Betriebssystem muss auf Deutsch(Deutschland)"));
    }

    // The rows are judged against an installed version of 4.5.12. An answer of 1 stands for OK and
    // 2 for cancel, following the order of the buttons.
    void updateCheck_data() {
        QTest::addColumn<QString>("setting"); // "%1" = the server's address
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("path");   // the file asked for; "" = no request
        QTest::addColumn<QString>("opened"); // the address opened; "" = none
        const int noCheck = int(UpdateCheck::Outcome::NoCheck);
        const int none = int(UpdateCheck::Outcome::NoUpdate);
        const int declined = int(UpdateCheck::Outcome::Declined);
        const int opened = int(UpdateCheck::Outcome::Opened);
        QTest::newRow("no address") << "" << QByteArray("4.5.13") << 200 << 1 << noCheck << ""
                                    << "";
        // The file asked for is named after the first two numbers of the installed version,
        // 4.5.ver. The package name takes the full version from the answer, after the line end has
        // been trimmed.
        QTest::newRow("newer, OK")
            << "%1/updates/" << QByteArray("4.5.13\r\n") << 200 << 1 << opened << "/updates/4.5.ver"
            << "%1/updates/leergut-4.5.13.deb";
        // The address lacks its closing slash here, and the same path must still be asked for.
        QTest::newRow("newer, cancel")
            << "%1/updates" << QByteArray("4.5.13") << 200 << 2 << declined << "/updates/4.5.ver"
            << "";
        // An address that already names a .ver file is used as it stands, and the package is
        // looked for in the same folder.
        QTest::newRow("version file named")
            << "%1/v/current.ver" << QByteArray("4.5.20") << 200 << 1 << opened << "/v/current.ver"
            << "%1/v/leergut-4.5.20.deb";
        QTest::newRow("same version")
            << "%1/u/" << QByteArray("4.5.12") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        // The parts are compared as numbers, so 3 is below 12. Compared as text, "4.5.3" would
        // count as newer than "4.5.12".
        QTest::newRow("older revision")
            << "%1/u/" << QByteArray("4.5.3") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        QTest::newRow("empty file") << "%1/u/" << QByteArray("") << 200 << 1 << none << "/u/4.5.ver"
                                    << "";
        QTest::newRow("not a version")
            << "%1/u/" << QByteArray("<html>4.5.99</html>") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        // The whole answer must be a version. A valid first line is not enough.
        QTest::newRow("text after the version")
            << "%1/u/" << QByteArray("4.5.13\r\n\"; rm -rf /") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        QTest::newRow("not found")
            << "%1/u/" << QByteArray("4.5.13") << 404 << 1 << none << "/u/4.5.ver"
            << "";
        // After trimming, this would be a valid newer version, so it is the size of 60006 bytes
        // that has to turn it down.
        QTest::newRow("too large") << "%1/u/" << QByteArray("4.5.13") + QByteArray(60000, ' ')
                                   << 200 << 1 << none << "/u/4.5.ver"
                                   << "";
        QTest::newRow("file address")
            << "file:///etc/passwd" << QByteArray("4.5.13") << 200 << 1 << noCheck << ""
            << "";
        QTest::newRow("ftp address")
            << "ftp://127.0.0.1/u/" << QByteArray("4.5.13") << 200 << 1 << noCheck << ""
            << "";
        QTest::newRow("script address")
            << "javascript:alert(1)" << QByteArray("4.5.13") << 200 << 1 << noCheck << ""
            << "";
    }
    void updateCheck() {
        QFETCH(QString, setting);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, answer);
        VersionServer server;
        server.body = body;
        server.status = status;
        const QString url = setting.contains("%1") ? setting.arg(server.base()) : setting;

        ScriptedPrompt prompts;
        prompts.answers << answer;
        QList<QUrl> openedUrls;
        // Stands in for the browser: it records the address and reports success.
        UpdateCheck check(prompts, [&](const QUrl& u) {
            openedUrls << u;
            return true;
        });
        QTEST(int(check.run(url, {4, 5, 12})), "outcome");

        QFETCH(QString, path);
        // value(0) gives an empty string when no request came in, which matches the rows that
        // expect none.
        QCOMPARE(server.paths.value(0), path);
        QFETCH(QString, opened);
        if (opened.isEmpty()) {
            QVERIFY(openedUrls.isEmpty());
        } else {
            QCOMPARE(openedUrls.size(), 1);
            QCOMPARE(openedUrls[0].toString(), opened.arg(server.base()));
        }
        const bool asked = !prompts.asked.isEmpty();
        // The QByteArray on one side makes this a comparison of text. Two plain C strings would
        // compare their addresses.
        QCOMPARE(asked, QTest::currentDataTag() == QByteArray("newer, OK") ||
                            QTest::currentDataTag() == QByteArray("newer, cancel") ||
                            QTest::currentDataTag() == QByteArray("version file named"));
        if (asked) {
            const QString version = QString::fromLatin1(body).trimmed();
            QCOMPARE(prompts.asked[0].title, "Update Tarvel Plus " + version);
            QCOMPARE(prompts.asked[0].text,
                     "Eine neue Version von Quorvik Tarvel Plus ist verfügbar.\n\nUm das "
                     "kostenlose Update " +
                         version + " zu installieren, \nklicken Sie auf 'OK'");
            QCOMPARE(prompts.asked[0].buttons, (QStringList{"OK", "Abbrechen"}));
        }
    }

    void updateCheckGivesUpQuickly() {
        VersionServer server;
        server.mode = VersionServer::Mode::Silent;
        ScriptedPrompt prompts;
        UpdateCheck check(prompts, [](const QUrl&) { return true; });
        // A short limit keeps the test quick. The bound of 5000 ms below is far wider, so a slow
        // machine does not fail it.
        check.setTimeoutMs(300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(check.run(server.base() + "/u/", {4, 5, 12}), UpdateCheck::Outcome::NoUpdate);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(prompts.asked.isEmpty());
        // Nobody listening at all.
        const quint16 port = server.server.serverPort();
        // The port had to be read before this, since serverPort() gives 0 once the server is
        // closed. The freed port then refuses the connection.
        server.server.close();
        QCOMPARE(check.run(QStringLiteral("http://127.0.0.1:%1/u/").arg(port), {4, 5, 12}),
                 UpdateCheck::Outcome::NoUpdate);
    }

    void startWithAnUpdateChosenEnds() {
        VersionServer server;
        server.body = "4.5.99";
        FreshTill t;
        t.settings.prepareAtStartup();
        t.settings.writeConfigValue("SERVICE", "UpdateURL", server.base() + "/u/");
        ProgramStart start(t.session);
        QList<QUrl> opened;
        // Replaces the opener before run(), so that choosing the update opens no real browser. No
        // answer is queued, and the test relies on the prompt then counting as OK.
        start.updateCheck().setUrlOpener([&](const QUrl& u) {
            opened << u;
            return true;
        });
        QCOMPARE(start.run({}), ProgramStart::Outcome::Quit);
        QVERIFY(start.updateChosen);
        QCOMPARE(opened.size(), 1);
        // The update check comes before the protocol database is opened, so a start that ends for
        // an update leaves it closed.
        QVERIFY(!t.db.protocol().isOpen());
    }
};

// Starts without a GUI, so no display is needed. The moc file is included because a class with
// Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TstProgramStart)
#include "tst_programstart.moc"
