/*
 * Takes a till from an empty folder through its start to the first sign-on, and through the ways
 * this can fail, using real files and SQLite databases, while clock and prompts are scripted.
 * FreshTill wires the services into a Session; ProgramStart::run opens the protocol, SignOn::load
 * then opens the business database, and signOn checks a code. Another FreshTill on the same root
 * plays the next start, which shows what survives on disk. An earlier till has to be destroyed
 * first, since it holds the lock on that folder. The update check talks to a small web server on
 * loopback.
 */
#include "ScriptedPrompt.h"
#include "foundation/FileSystemProbe.h"
#include "foundation/FileUtil.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "receipts/TseComponent.h"
#include "register/RegisterExit.h"
#include "signon/ProgramStart.h"
#include "signon/SignOn.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/ProtocolLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLockFile>
#include <QSysInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>
#include <sys/mount.h>

namespace {
// Keeps the check of the regional format out of tests that are not about it.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// A till before its start: a home folder and the services, nothing opened yet.
struct FreshTill {
    // With a root the till works in that folder, which outlives it, so a later till can start
    // there again. Without one it uses its own temporary folder, which goes away with it.
    explicit FreshTill(const QString& root = {})
        : home(root.isEmpty() ? dir.path() : root), settings(home),
          clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31))), db(settings, clock),
          protocol(db, settings, clock) {
        home.ensureFolders();
        session.home = home;
        // From here on the session points at the members beside it and is valid only as long as
        // this till.
        session.settings = &settings;
        session.database = &db;
        session.protocol = &protocol;
        session.clock = &clock;
        session.prompts = &prompts;
    }
    // The order of these members matters, because they are initialised from top to bottom: home
    // takes its path from dir, settings needs home, db needs settings and clock, and protocol
    // needs all three services above it. They are destroyed in reverse, so the folder goes last.
    QTemporaryDir dir;
    HomeFolder home;
    SettingsStore settings;
    FixedClock clock;
    Database db;
    ProtocolLog protocol;
    ScriptedPrompt prompts;
    Session session;
};

// A file that cannot be read gives "<fehlt>", which keeps a missing file apart from an empty one
// and lets two missing states compare as equal.
QByteArray fileBytes(const QString& path) {
    QByteArray b;
    return FileUtil::readWholeFile(path, &b) ? b : QByteArray("<fehlt>");
}

void removeDatabaseFile(const QString& path) {
    // SQLite keeps recent changes in the -wal file and its index in -shm. Left behind, they could
    // be applied to a new file of the same name.
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// An SQLite file made by hand: with the given statements, or none for a file without tables.
void makeSqliteFile(const QString& path, const QStringList& statements) {
    {
        // The inner block ends the life of db before removeDatabase() below; Qt wants no handle
        // left on a connection that is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "handmade");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QVERIFY(Sql::execAll(db, statements));
        db.close();
    }
    QSqlDatabase::removeDatabase("handmade");
}

// The first start of a till in root: the start, the login and a sign-on of the cashier, so the
// protocol has an entry, as on every till that has worked.
void firstStartAndSignOn(const QString& root) {
    // A failed check leaves only this function, not the test that called it, so a caller has to
    // look at QTest::currentTestFailed(). The till ends with the function, which frees its lock
    // and files for the next start.
    FreshTill t(root);
    ProgramStart start(t.session);
    QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
    SignOn signOn(t.session, kGerman);
    QCOMPARE(signOn.load(false).outcome, SignOn::LoadOutcome::ShowLogin);
    QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::SignedOn);
}

QStringList protocolActions(const QSqlDatabase& protocol) {
    // Ordered by ID, so last() in a test is the newest entry.
    QSqlQuery q = Sql::exec(protocol, "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID");
    QStringList actions;
    while (q.next())
        actions << q.value(0).toString();
    return actions;
}

// A small file system of its own (tmpfs) in a mount namespace private to this test process,
// so it vanishes with the process. Needs the right to mount; tests skip without it.
class ScratchMount {
public:
    static bool available() {
        // -1 means not tried yet, 0 no and 1 yes. The result is kept because the namespace belongs
        // to the whole process and is to be split off only once.
        static int state = -1;
        // A new namespace can still share mount events with the old one. Marking everything below
        // "/" as private stops that, so the scratch mounts do not show up outside.
        if (state < 0)
            state = ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                        ? 1
                        : 0;
        return state == 1;
    }
    bool mount(int kilobytes) {
        // 2048 becomes "size=2048k,mode=0755".
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
        // The flag is set only if the mount succeeded, because the destructor unmounts on its
        // word.
        m_mounted = available() && ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs",
                                           0, options.constData()) == 0;
        return m_mounted;
    }
    bool remountReadOnly() {
        // A remount changes the flags of the existing mount and leaves its files in place, so a
        // till can be set up first and then lose its write access.
        return ::mount(nullptr, QFile::encodeName(path()).constData(), nullptr,
                       MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Writes into a file until the file system is full.
    void fill() {
        QFile f(path() + "/ballast");
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        // QFile buffers, so write() alone could succeed on a full disk; flush() forces each block
        // out and reports the failure that ends the loop.
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    QString path() const { return m_dir.path(); }
    ~ScratchMount() {
        // Runs before m_dir is destroyed, so the folder is free of the mount when it is deleted.
        // MNT_DETACH takes the mount out of the tree even if something in it is still open.
        if (m_mounted)
            ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Stands in for statfs(): every path lies on a file system of the given type.
class FixedFileSystem : public FileSystemProbe {
public:
    explicit FixedFileSystem(long type) : m_type(type) {}
    // The path is ignored, so a test can claim a network drive for files that lie in an ordinary
    // folder.
    long fileSystemType(const QString&) const override { return m_type; }

private:
    long m_type;
};

// A web server on loopback that answers every request the same way.
class VersionServer : public QObject {
public:
    // Silent accepts the connection and reads the request but does not reply, so the client has to
    // give up by itself.
    enum class Mode { Answer, Silent };
    VersionServer() {
        // No port is given, so the system picks a free one; base() is meaningful only after this
        // call.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // Takes every waiting connection, since more than one may have queued up by the time
            // this runs.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                sockets.append(s);
                connect(s, &QTcpSocket::readyRead, this, [this, s] { handle(s); });
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }
    void handle(QTcpSocket* s) {
        // A request may arrive in pieces, so bytes are gathered until the blank line that ends the
        // header. The buffer is shared by all sockets, which suits a client that sends one request
        // at a time.
        request += s->readAll();
        if (!request.contains("\r\n\r\n") || mode == Mode::Silent)
            return;
        // "GET /u/4.5.ver HTTP/1.1" split at the blanks has "/u/4.5.ver" as its second part.
        paths << QString::fromLatin1(request.split(' ').value(1));
        request.clear();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) +
                          " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                          "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
        s->write(head + body);
        s->flush();
        // Closes only after the pending bytes have been written, so the answer is not cut short.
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

class TstProgramStart : public QObject {
    Q_OBJECT
private slots:
    void startOnAFreshHome() {
        FreshTill t;
        ProgramStart start(t.session);
        int splashShown = 0;
        ProgramStart::Hooks hooks;
        // Runs in the middle of run(), so its checks see the state at that moment. A failed check
        // returns from the lambda before the counter is raised.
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
        // The whole list is compared, so the order in which the objects are made counts too.
        QCOMPARE(t.session.tse->objects(),
                 (QStringList{"asigntsecom.tse", "asigntsecom.Base64", "asigntsecom.QrCode"}));
        QVERIFY(t.db.protocol().isOpen());
        // A first start leaves the settings and the protocol in data, and already a spare copy of
        // each of the two.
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
            // The block destroys the first till, so its lock is released and its protocol closed
            // before the file is deleted.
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
        // With both copies gone the start must not quietly begin an empty protocol, because this
        // till has worked before.
        QVERIFY(QFile::remove(home.resolve("defaultbackup/protokol.posdb")));
        FreshTill third(dir.path());
        ProgramStart start(third.session);
        QCOMPARE(start.run({}), ProgramStart::Outcome::ProtocolFailed);
    }

    // Only the very first start of a till makes a business database. Later a lost, emptied or
    // foreign file stops the sign-on with a message (and the database settings come next):
    // an empty database would hand out receipt numbers from 00001 again and accept the
    // first-start codes.
    void lostBusinessDatabaseStopsTheSignOn_data() {
        // The first column selects what is done to the file, the second is a part of the message
        // the user must get.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        QTest::newRow("deleted") << "deleted"
                                 << "gibt es nicht";
        // A file of 0 bytes and a valid database without tables are reported in the same words.
        QTest::newRow("emptied to 0 bytes") << "emptied"
                                            << "ist leer";
        QTest::newRow("database without tables") << "no tables"
                                                 << "ist leer";
        QTest::newRow("another program's database") << "foreign"
                                                    << "keine Datenbank der Kasse";
        QTest::newRow("not a database") << "garbage"
                                        << "keine Datenbank";
        // Without its settings the till could pass for a new one; what remains to tell otherwise
        // is the protocol, which holds a sign-on.
        QTest::newRow("deleted with all settings") << "settings lost"
                                                   << "gibt es nicht";
    }
    void lostBusinessDatabaseStopsTheSignOn() {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const HomeFolder home(dir.path());
        firstStartAndSignOn(dir.path());
        // The checks in the helper end only the helper, so the test has to stop here itself.
        if (QTest::currentTestFailed())
            return;
        const QString file = home.resolve("data/db_source.posdb");
        QVERIFY(QFile::exists(file));
        // Done for each row. "deleted" and "settings lost" leave the place empty; the others put a
        // damaged file there, and no old -wal can bring back the former contents.
        removeDatabaseFile(file);
        if (damage == "emptied")
            QVERIFY(FileUtil::writeFileAtomically(file, {}));
        else if (damage == "no tables")
            makeSqliteFile(file, {"CREATE TABLE x (a INTEGER)", "DROP TABLE x"});
        else if (damage == "foreign")
            makeSqliteFile(file, {"CREATE TABLE kunden (id INTEGER, name TEXT)"});
        else if (damage == "garbage")
            QVERIFY(FileUtil::writeFileAtomically(file, QByteArray(3000, '\x5A')));
        else if (damage == "settings lost")
            for (const char* f :
                 {"data/config.ini", "defaultbackup/config.temp", "backupdata/backupconfig.temp"})
                QVERIFY(QFile::remove(home.resolve(f)));
        // For the rows without a file this is "<fehlt>", so the comparison at the end also proves
        // that no new file was made.
        const QByteArray before = fileBytes(file);

        FreshTill again(dir.path());
        ProgramStart start(again.session);
        // The start itself still succeeds, because the business database is opened only by load().
        QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
        SignOn signOn(again.session, kGerman);
        const SignOn::Load load = signOn.load(false);
        QCOMPARE(load.outcome, SignOn::LoadOutcome::DatabaseFailed);
        QVERIFY2(load.error.contains(reason), qPrintable(load.error));
        QVERIFY(again.prompts.askedContaining("Keine Verbindung mit der Datenbank."));
        QVERIFY(again.prompts.askedContaining(reason));
        // The first-start codes do not open anything either.
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::Failed);
        QVERIFY(again.session.operatorId.isEmpty());
        // Nothing was made or changed in the place of the database.
        QCOMPARE(fileBytes(file), before);
        // A -wal file would show that the damaged file had been opened and switched to the
        // write-ahead log.
        QVERIFY(!QFile::exists(file + "-wal"));
    }

    // The spare protocol copy follows the protocol to each close of the register: a deleted
    // protocol comes back with its entries, and the restore itself is recorded.
    void deletedProtocolComesBackWithItsEntries() {
        QTemporaryDir dir;
        const HomeFolder home(dir.path());
        {
            FreshTill first(dir.path());
            ProgramStart start(first.session);
            QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
            SignOn signOn(first.session, kGerman);
            QCOMPARE(signOn.load(false).outcome, SignOn::LoadOutcome::ShowLogin);
            QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::SignedOn);
            // Closing the register records the end of the program, signs off the operator through
            // the callback and brings the spare copy up to date.
            RegisterExit::run(first.session, [&] { SignOn::signOff(first.session); });
            // Written after the close, so it is in the live protocol but not in the spare.
            first.protocol.write("nach dem Schließen der Kasse");
        }
        // The companion files go too; otherwise entries could come back from them instead of from
        // the spare.
        removeDatabaseFile(home.resolve("data/protokol.posdb"));

        FreshTill again(dir.path());
        ProgramStart start(again.session);
        ProgramStart::Hooks hooks;
        hooks.locale = kGerman;
        QCOMPARE(start.run(hooks), ProgramStart::Outcome::Continue);
        const QStringList actions = protocolActions(again.db.protocol());
        for (const char* kept : {"anmelden User: 2", "Programm beenden", "Bediener abmelden 2"})
            QVERIFY2(actions.contains(kept), qPrintable(actions.join(" / ")));
        // What came after the close is lost: at most that.
        QVERIFY(!actions.contains("nach dem Schließen der Kasse"));
        // The note about the restore must come after the old entries, so it is written once the
        // copy is back in place.
        QCOMPARE(actions.last(), ProgramStart::protocolRestoredText());
        QVERIFY(again.prompts.asked.isEmpty());
    }

    // A database file on a network drive opens without the write-ahead log, and the user is
    // told to use the shared PostgreSQL database instead.
    void databaseOnANetworkDrive_data() {
        QTest::addColumn<qlonglong>("type"); // statfs f_type
        QTest::addColumn<QString>("name");   // "" = a local file system
        // The values are 64 bits wide because 0xFF534D42 and 0xFE534D42 do not fit a signed 32-bit
        // number.
        QTest::newRow("NFS") << 0x6969LL << "NFS";
        QTest::newRow("SMB/CIFS") << 0xFF534D42LL << "SMB/CIFS";
        QTest::newRow("SMB2") << 0xFE534D42LL << "SMB2";
        QTest::newRow("old SMB") << 0x517BLL << "SMB";
        QTest::newRow("9P") << 0x01021997LL << "9P";
        QTest::newRow("ext4") << 0xEF53LL << "";
        QTest::newRow("tmpfs") << 0x01021994LL << "";
        QTest::newRow("FUSE, not a network one") << 0x65735546LL << "";
    }
    void databaseOnANetworkDrive() {
        QFETCH(qlonglong, type);
        QFETCH(QString, name);
        // Declared before the till, so it outlives the database that is given it.
        const FixedFileSystem probe{long(type)};
        FreshTill t;
        // Has to be set before load(), which opens the business database and chooses the journal
        // mode.
        t.db.setFileSystemProbe(probe);
        ProgramStart start(t.session);
        ProgramStart::Hooks hooks;
        hooks.locale = kGerman;
        QCOMPARE(start.run(hooks), ProgramStart::Outcome::Continue);
        SignOn signOn(t.session, kGerman);
        QCOMPARE(signOn.load(false).outcome, SignOn::LoadOutcome::ShowLogin);
        const QString journal = Sql::scalar(t.db.main(), "PRAGMA journal_mode").toString();
        const QString file = t.home.resolve("data/db_source.posdb");
        if (name.isEmpty()) {
            QCOMPARE(journal, QString("wal"));
            QVERIFY(t.prompts.asked.isEmpty());
            return;
        }
        // The write-ahead log needs memory shared by all processes using the file, which a network
        // drive cannot offer across machines. "delete" is SQLite's ordinary rollback journal.
        QCOMPARE(journal, QString("delete"));
        QVERIFY(!QFile::exists(file + "-wal"));
        QCOMPARE(t.prompts.asked.size(), 1);
        QCOMPARE(t.prompts.asked[0].title, SignOn::networkTitle());
        QCOMPARE(t.prompts.asked[0].icon, PromptService::Icon::Warning);
        // The message has to name the kind of drive, the way out and the setting that leads there.
        for (const QString& part : {"Netzlaufwerk (" + name + ")", QString("PostgreSQL"),
                                    QString("\"DBConn\" = \"ODBC\"")})
            QVERIFY2(t.prompts.asked[0].text.contains(part), qPrintable(t.prompts.asked[0].text));
        // The register can work on it.
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::SignedOn);
    }

    // A start that cannot go on says why in a message box (a touch till has no console),
    // naming the cause.
    void startFailuresAreShown_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("cause");
        // The outcomes travel as int so that -1 can stand beside them in the same column.
        const int home = int(ProgramStart::Outcome::HomeFailed);
        const int protocol = int(ProgramStart::Outcome::ProtocolFailed);
        QTest::newRow("protocol not a database") << "garbage" << protocol << "keine Datenbank";
        // An existing till gets past its folders and fails at the protocol; a new one, in the next
        // row, already fails at making the folders.
        QTest::newRow("read-only home of a till")
            << "read-only" << protocol << "Keine Schreibberechtigung";
        QTest::newRow("new home on a read-only drive")
            << "read-only, new" << home << "Keine Schreibberechtigung";
        // -1 accepts either failure, because it is left open at which step the space runs out.
        QTest::newRow("full disk, new home") << "full" << -1 << "Datenträger ist voll";
        QTest::newRow("full disk, protocol lost")
            << "full, restore" << protocol << "Datenträger ist voll";
    }
    void startFailuresAreShown() {
        QFETCH(QString, situation);
        QFETCH(QString, cause);
        QFETCH(int, outcome);
        // Declared before the till, so the till closes its files before the drive is unmounted.
        ScratchMount drive;
        QString root;
        // This row needs no file system of its own and therefore also runs without the right to
        // mount.
        if (situation == "garbage") {
            root = drive.path() + "/kasse";
        } else {
            // The drives to be filled are small, 2048 KB, yet large enough for the first start
            // that one of the rows makes; the others get 8192 KB.
            if (!drive.mount(situation.startsWith("full") ? 2048 : 8192))
                QSKIP("needs the right to mount a scratch file system (root)");
            root = drive.path() + "/kasse";
        }
        const HomeFolder home(root);
        // Must come after the mount, which would hide anything put in the folder earlier, and
        // before the drive is filled or made read-only. The two rows left out need a home that
        // does not exist yet.
        if (situation != "read-only, new" && situation != "full")
            firstStartAndSignOn(root);
        if (situation == "garbage") {
            const QString file = home.resolve("data/protokol.posdb");
            removeDatabaseFile(file);
            QVERIFY(FileUtil::writeFileAtomically(file, "kaputt"));
        } else if (situation.startsWith("read-only")) {
            QVERIFY(drive.remountReadOnly());
        } else if (situation == "full, restore") {
            // Deleted before the drive is filled; the other way round, the space set free would be
            // enough to restore the spare.
            removeDatabaseFile(home.resolve("data/protokol.posdb"));
            drive.fill();
        } else if (situation == "full") {
            drive.fill();
        }

        FreshTill t(root);
        ProgramStart start(t.session);
        const ProgramStart::Outcome result = start.run({});
        // Rows with -1 skip this and rely on the wider check below.
        if (outcome >= 0)
            QCOMPARE(int(result), outcome);
        QVERIFY(result == ProgramStart::Outcome::HomeFailed ||
                result == ProgramStart::Outcome::ProtocolFailed);
        QVERIFY2(start.failureText.contains(cause), qPrintable(start.failureText));
        // Exactly one message box, with the same text the start keeps in failureText, so a failure
        // is neither silent nor reported twice.
        QCOMPARE(t.prompts.asked.size(), 1);
        QCOMPARE(t.prompts.asked[0].title, ProgramStart::failureTitle());
        QCOMPARE(t.prompts.asked[0].text, start.failureText);
        QCOMPARE(t.prompts.asked[0].icon, PromptService::Icon::Error);
    }

    void secondInstanceIsRefused() {
        FreshTill t;
        // Held by pointer so that the test can end this till, and with it the lock, at a chosen
        // moment.
        auto first = std::make_unique<ProgramStart>(t.session);
        QVERIFY(first->acquireSingleInstance());

        // The same root, but with services and prompts of its own, like a second process.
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
        // The refusal comes before anything is written: the second start must not touch the
        // settings of the running till.
        QVERIFY(!QFile::exists(other.home.resolve("data/config.ini")));

        // Once the first till has ended, the next one starts.
        first.reset();
        ProgramStart third(other.session);
        QVERIFY(third.acquireSingleInstance());
    }

    // A till ended while it replaced a file leaves the temporary file beside it; the next
    // start removes those of its own that are older than the start, and nothing else.
    void strayTemporaryFilesRemovedAtStart() {
        FreshTill t;
        // An hour to either side of now keeps the result clear of the time the test takes and of
        // coarse file times.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
        const QDateTime later = QDateTime::currentDateTime().addSecs(3600);
        struct Stray {
            const char* path;
            QDateTime modified;
            bool removed;
        };
        // A file goes only if it belongs to one of the till's own files, has the marker followed
        // by exactly six characters at the end, and is older than the start.
        // "data/notizen.leergut-tmp-abc" misses the first two conditions, the ".txt" row has
        // something after the six characters, and the "GhIjKl" row is too new.
        const QList<Stray> files = {
            {"data/config.ini.leergut-tmp-AbCdEf", before, true},
            {"defaultbackup/config.temp.leergut-tmp-Qw3rTy", before, true},
            {"backupdata/backupconfig.temp.leergut-tmp-zzzzzz", before, true},
            {"data/config.ini.leergut-tmp-GhIjKl", later, false}, // being written by now
            {"data/config.ini.defekt", before, false},            // kept on purpose
            {"data/config.ini.AbCdEf", before, false},            // not of our making
            {"data/notizen.leergut-tmp-abc", before, false},
            {"data/config.ini.leergut-tmp-AbCdEf.txt", before, false},
        };
        for (const Stray& f : files) {
            QFile file(t.home.resolve(f.path));
            QVERIFY2(file.open(QIODevice::WriteOnly), f.path);
            file.write("x");
            file.close();
            // Opened again after closing, so that no buffered write can follow and replace the
            // time set here; setFileTime() needs an open file.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(f.modified, QFileDevice::FileModificationTime));
        }
        ProgramStart start(t.session);
        QCOMPARE(start.run({}), ProgramStart::Outcome::Continue);
        for (const Stray& f : files)
            QVERIFY2(QFile::exists(t.home.resolve(f.path)) != f.removed, f.path);
        // What the settings store writes now leaves no temporary file and keeps permissions.
        const QString config = t.home.resolve("data/config.ini");
        // Replacing a file through a temporary one creates a new file, which would get default
        // permissions. Narrowing them first shows whether they are carried over.
        QVERIFY(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(t.settings.writeConfigValue("GLOBAL", "KassenID", "7"));
        QVERIFY(t.settings.commitConfig());
        QVERIFY(!(QFile::permissions(config) & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        // The two names are survivors from the list above, in name order; a third one would come
        // from the commit just made.
        QCOMPARE(
            QDir(t.home.resolve("data"))
                .entryList({"config.ini.leergut-tmp-*"}, QDir::Files | QDir::Hidden),
            (QStringList{"config.ini.leergut-tmp-AbCdEf.txt", "config.ini.leergut-tmp-GhIjKl"}));
    }

    void lockOfACrashedTillIsTakenOver() {
        FreshTill t;
        // A lock file naming a process that no longer runs.
        QFile f(ProgramStart::lockFilePath(t.home.root()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The layout QLockFile uses: process number, program name and host name, one to a line.
        // The host must be this machine, because only here can it be checked whether the process
        // is still running.
        f.write("999999\n" + QCoreApplication::applicationName().toUtf8() + "\n" +
                QSysInfo::machineHostName().toUtf8() + "\n");
        f.close();
        ProgramStart start(t.session);
        QVERIFY(start.acquireSingleInstance());
        QVERIFY(t.prompts.asked.isEmpty());
    }

    void registerIdFontsAndPrinterFlags() {
        FreshTill t;
        // Called directly because this test runs single steps of the start and not run(), which
        // would otherwise have prepared the settings.
        t.settings.prepareAtStartup();
        // The blanks show that the number is trimmed: " 2 " is read as "2".
        t.settings.writeConfigValue("GLOBAL", "KassenID", " 2 ");
        t.settings.writeConfigValue("PROGRAMM", "KassenBtnFont", "14");
        t.settings.writeConfigValue("PROGRAMM", "KassenTextFont", "12");
        t.settings.writeConfigValue("DRUCKER", "FormularPrinter", "Laser");
        t.settings.writeConfigValue("DRUCKER", "BonPrinterPort", "1");
        // Set on purpose, so that the check below proves the start switches it off.
        t.session.trainingMode = true;
        ProgramStart start(t.session);
        QStringList prepared;
        // Receives the port name in place of a real device; an empty port setting must not call
        // it.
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
        // Only this step is repeated, and both printer flags change, so they are read here and not
        // together with the fonts.
        start.preparePoleDisplay();
        QCOMPARE(prepared, QStringList{"ttyUSB0"});
        QVERIFY(!start.pagePrinter);
        QVERIFY(!start.portPrinter);
    }

    void secondScreen_data() {
        QTest::addColumn<int>("monitors");
        QTest::addColumn<QString>("displayAktiv");
        QTest::addColumn<bool>("expected");
        // The customer window needs a second monitor and the value "1"; an empty value counts as
        // off, however many monitors there are.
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

    // A foreign regional format is worth a warning but does not stop the start.
    void regionalFormatWarnedAtStart() {
        FreshTill t;
        ProgramStart start(t.session);
        ProgramStart::Hooks hooks;
        hooks.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCOMPARE(start.run(hooks), ProgramStart::Outcome::Continue);
        QVERIFY(t.prompts.askedContaining("Das Betriebssystem muss auf Deutsch(Deutschland)"));
    }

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
        // The installed version is 4.5.12 in all rows, and answer 1 means OK, 2 cancel.
        QTest::newRow("no address") << "" << QByteArray("4.5.13") << 200 << 1 << noCheck << ""
                                    << "";
        // The file asked for is named after the first two numbers, "4.5.ver", and the package is
        // expected beside it. The line end after the version is ignored.
        QTest::newRow("newer, OK")
            << "%1/updates/" << QByteArray("4.5.13\r\n") << 200 << 1 << opened << "/updates/4.5.ver"
            << "%1/updates/leergut-4.5.13.deb";
        // The address lacks its final slash, yet the same file has to be asked for.
        QTest::newRow("newer, cancel")
            << "%1/updates" << QByteArray("4.5.13") << 200 << 2 << declined << "/updates/4.5.ver"
            << "";
        // An address ending in a version file is asked for as it stands, and the package is looked
        // for in the same folder.
        QTest::newRow("version file named")
            << "%1/v/current.ver" << QByteArray("4.5.20") << 200 << 1 << opened << "/v/current.ver"
            << "%1/v/leergut-4.5.20.deb";
        QTest::newRow("same version")
            << "%1/u/" << QByteArray("4.5.12") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        // Revisions are compared as numbers: 3 is below 12, although "3" sorts after "12" as text.
        QTest::newRow("older revision")
            << "%1/u/" << QByteArray("4.5.3") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        QTest::newRow("empty file") << "%1/u/" << QByteArray("") << 200 << 1 << none << "/u/4.5.ver"
                                    << "";
        QTest::newRow("not a version")
            << "%1/u/" << QByteArray("<html>4.5.99</html>") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        // The version is valid and newer, but the whole text has to be a version, so the second
        // line rules it out.
        QTest::newRow("text after the version")
            << "%1/u/" << QByteArray("4.5.13\r\n\"; rm -rf /") << 200 << 1 << none << "/u/4.5.ver"
            << "";
        // The body would count as an update; the status alone turns it down.
        QTest::newRow("not found")
            << "%1/u/" << QByteArray("4.5.13") << 404 << 1 << none << "/u/4.5.ver"
            << "";
        // 6 + 60000 = 60006 bytes. Trimmed, this would be a newer version, so only the size can be
        // the reason to refuse it.
        QTest::newRow("too large") << "%1/u/" << QByteArray("4.5.13") + QByteArray(60000, ' ')
                                   << 200 << 1 << none << "/u/4.5.ver"
                                   << "";
        // In this and the next two rows the scheme is not one the check will use, so it ends
        // without a request.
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
        // Only addresses with a placeholder are filled in; arg() without one prints a warning.
        const QString url = setting.contains("%1") ? setting.arg(server.base()) : setting;

        ScriptedPrompt prompts;
        prompts.answers << answer;
        QList<QUrl> openedUrls;
        // Records the address instead of opening a browser, and reports success.
        UpdateCheck check(prompts, [&](const QUrl& u) {
            openedUrls << u;
            return true;
        });
        // The server lives in this same thread, so run() has to process events while it waits, or
        // no answer could arrive.
        QTEST(int(check.run(url, {4, 5, 12})), "outcome");

        QFETCH(QString, path);
        // value(0) is empty when there was no request, which matches the empty path in the rows
        // without a check.
        QCOMPARE(server.paths.value(0), path);
        QFETCH(QString, opened);
        if (opened.isEmpty()) {
            QVERIFY(openedUrls.isEmpty());
        } else {
            QCOMPARE(openedUrls.size(), 1);
            QCOMPARE(openedUrls[0].toString(), opened.arg(server.base()));
        }
        const bool asked = !prompts.asked.isEmpty();
        // The rows that must ask are recognised by their names, so renaming one of them means
        // changing it here as well.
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
        // 300 ms against the limit of 5000 ms below leaves room for a slow machine and still
        // exposes a fixed long wait.
        check.setTimeoutMs(300);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(check.run(server.base() + "/u/", {4, 5, 12}), UpdateCheck::Outcome::NoUpdate);
        QVERIFY(timer.elapsed() < 5000);
        QVERIFY(prompts.asked.isEmpty());
        // Nobody listening at all.
        const quint16 port = server.server.serverPort();
        // The port is read before closing, because a closed server reports 0. A refused connection
        // then has to end like an unanswered one.
        server.server.close();
        QCOMPARE(check.run(QStringLiteral("http://127.0.0.1:%1/u/").arg(port), {4, 5, 12}),
                 UpdateCheck::Outcome::NoUpdate);
    }

    void startWithAnUpdateChosenEnds() {
        VersionServer server;
        server.body = "4.5.99";
        FreshTill t;
        t.settings.prepareAtStartup();
        // Written before run(), which reads the address; the version 4.5.99 is high enough to be
        // offered.
        t.settings.writeConfigValue("SERVICE", "UpdateURL", server.base() + "/u/");
        ProgramStart start(t.session);
        QList<QUrl> opened;
        start.updateCheck().setUrlOpener([&](const QUrl& u) {
            opened << u;
            return true;
        });
        // No answer is queued, so the prompt's default accepts the update, and the program ends to
        // let it be installed.
        QCOMPARE(start.run({}), ProgramStart::Outcome::Quit);
        QVERIFY(start.updateChosen);
        QCOMPARE(opened.size(), 1);
        // The update check comes before the protocol is opened, so a till that ends here has not
        // touched it.
        QVERIFY(!t.db.protocol().isOpen());
    }
};

// Runs without a graphical application, which suffices because the prompts are scripted and no
// widget is made.
QTEST_GUILESS_MAIN(TstProgramStart)
#include "tst_programstart.moc"
