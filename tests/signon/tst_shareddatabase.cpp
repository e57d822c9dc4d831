// leergut-shared-database against a PostgreSQL cluster of its own (started here, passwords
// checked with SCRAM on TCP as on a Debian server): the server part sets up the role, the
// database, the listen address and pg_hba.conf; the register part writes the ODBC data source
// and switches fresh home folders to it. Two registers so configured sign on and book on the
// one database; a second run changes nothing; a wrong password, a server that is not there and
// a database that does not exist are refused with their message, and nothing is written.
#include "ScriptedPrompt.h"
#include "TestFiles.h"
#include "foundation/TillServices.h"
#include "register/DepositKinds.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"
#include "signon/ProgramStart.h"
#include "signon/SignOn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Debian's folder for the server programs of version 15. initTestCase looks for initdb here and
// skips the tests when it is missing.
const QString kPgBin = QStringLiteral("/usr/lib/postgresql/15/bin");
// Must pass the command's own check on passwords: 15 characters, within the 8 to 64 it accepts,
// and no quote. The tests also search output and files for this text, so it has to be a string
// that could not turn up there by chance.
const QString kPassword = QStringLiteral("Pfand-Test!2024");

// The effective user counts, since that is the one initdb looks at when it refuses to run.
bool root() {
    return ::geteuid() == 0;
}

// Port 0 lets the system pick an unused port. The listening socket closes on return, so the
// cluster can bind the number, or, in the row "no server on the port", nobody answers there.
int freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

struct Run {
    // -1 marks a program that crashed; it cannot be mistaken for an exit code, which runs from 0
    // to 255.
    int code = -1;
    QString out; // standard output and error
};

// A program as the database's owner: "postgres" when this runs as root (initdb refuses root).
Run run(const QString& program, const QStringList& args, bool asPostgres = false,
        const QByteArray& input = {}) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" keeps runuser from taking the program's options, such as -D, for its own. Without
    // root the program runs as the current user, who then owns the cluster.
    if (asPostgres && root())
        p.start(QStringLiteral("runuser"),
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                            program} +
                    args);
    else
        p.start(program, args);
    p.write(input);
    // A program that reads standard input sees its end here instead of waiting for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// A missing or unreadable file gives empty bytes, so comparing before and after also notices a
// file that has newly appeared with content.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One register: the till of a home folder as the program start and the login make it.
struct Register {
    explicit Register(const QString& root) : till(HomeFolder(root), prompts) {}
    // Signs operator 2 on with its first-start code, books three of the first deposit kind and
    // signs off again, as at closing the register (an operator works at one register at a
    // time); the receipt number, or "" with the reason in why.
    QString book(QString* why) {
        // The steps depend on each other: the register number and printer are set first, then the
        // protocol is opened, the login loaded, the operator signed on, and only then a receipt
        // opened. Each failure leaves early with the reason in why.
        Session& session = till.session;
        SettingsStore& settings = till.settings;
        Database& database = till.database;
        // Read from the home folder's settings, so the caller has to write KassenID before calling
        // book.
        session.registerId = settings.readConfigValue("GLOBAL", "KassenID");
        // The receipt printer becomes a file in this home folder, so booking needs no device.
        settings.writeConfigValue("DRUCKER", "BonPrinter",
                                  "file:" + till.home.resolve("data/bon.prn"));
        // The comma first stores the reason and then returns the empty string; assignment binds
        // tighter than the comma. The returns below work the same way.
        if (!database.openProtocol())
            return *why = "protocol: " + database.lastError(), QString();
        SignOn signOn(session);
        const SignOn::Load load = signOn.load(false);
        if (load.outcome != SignOn::LoadOutcome::ShowLogin)
            return *why = "login: " + load.error + " " + database.lastError(), QString();
        if (signOn.signOn("2000").outcome != SignOn::Outcome::SignedOn)
            return *why = "sign-on refused", QString();
        ReceiptInProgress receipt(session);
        receipt.open();
        const QList<DepositKind> kinds = DepositKinds::all(database.main());
        if (kinds.isEmpty() || !receipt.addDepositLine(kinds.first().id, 3))
            return *why = "no deposit line", QString();
        const ReceiptCompletion::Outcome o = ReceiptCompletion(session, receipt).complete();
        // The prompts' texts go into the reason, because a refused completion may have told the
        // operator why through them.
        if (o.result != ReceiptCompletion::Result::Completed)
            return *why = "not booked: " + prompts.texts().join("; "), QString();
        // Without the sign-off the operator would still be signed on at the first register when
        // the second one books in the same database.
        if (!SignOn::signOff(session))
            return *why = "sign-off failed", QString();
        return o.receiptNumber;
    }

    // Must stay declared before till: members are built in this order, and till's constructor is
    // given prompts.
    ScriptedPrompt prompts;
    TillServices till;
};
} // namespace

class TstSharedDatabase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serverSetUp();
    void serverSecondRunChangesNothing();
    void registerRefused_data();
    void registerRefused();
    void twoRegistersBookOnOneDatabase();
    void refusedWhileTheTillRuns();
    void registerSecondRunChangesNothing();

private:
    // The command with these arguments; the password file is added.
    Run tool(QStringList args, const QString& password = kPassword);
    QString superSql(const QString& sql, const QString& database = QStringLiteral("postgres"));
    QString home(const QString& name) const { return m_dir.filePath(name); }

    // Holds everything the tests write: cluster, home folders, data source files and password
    // file. It is removed with the object.
    QTemporaryDir m_dir;
    QString m_cluster; // data folder and socket folder of the cluster
    int m_port = 0;
    // Set only once pg_ctl has reported the server as up, so cleanupTestCase does not try to stop
    // a cluster that was never started.
    bool m_started = false;
};

// A skip or failure here keeps all the test slots from running, as none of them can do without the
// cluster.
void TstSharedDatabase::initTestCase() {
    if (qEnvironmentVariableIsEmpty("LEERGUT_TEST_PG_PORT"))
        QSKIP("PostgreSQL tests run under scripts/test (not --fast).");
    if (!QFileInfo::exists(kPgBin + "/initdb"))
        QSKIP("No PostgreSQL 15 server programs (scripts/setup --test installs them).");
    QVERIFY(m_dir.isValid());
    // The user's and the system's data source files of this test (unixODBC reads ODBCINI and
    // the folder ODBCSYSINI), the system's beside a copy of the registered drivers.
    qputenv("ODBCINI", QFile::encodeName(m_dir.filePath("odbc.ini")));
    // Has to be read before ODBCSYSINI is replaced below, otherwise the path would point into the
    // test's still empty folder.
    const QString drivers = qEnvironmentVariableIsEmpty("ODBCSYSINI")
                                ? QStringLiteral("/etc/odbcinst.ini")
                                : qEnvironmentVariable("ODBCSYSINI") + "/odbcinst.ini";
    QVERIFY(QDir().mkpath(m_dir.filePath("system")));
    QVERIFY(QFile::copy(drivers, m_dir.filePath("system/odbcinst.ini")));
    qputenv("ODBCSYSINI", QFile::encodeName(m_dir.filePath("system")));
    m_cluster = m_dir.filePath("pg");
    QVERIFY(QDir().mkpath(m_cluster));
    if (root()) {
        // The temporary folder is open to its owner only, so postgres must own it as well as the
        // cluster folder inside, or it could not get through to its data.
        QCOMPARE(run("chown", {"postgres:", m_dir.path(), m_cluster}).code, 0);
    }
    // Trust on the local socket lets superSql in without a password, while TCP asks for SCRAM, so
    // the registers' passwords are really checked.
    const Run init = run(kPgBin + "/initdb",
                         {"-D", m_cluster + "/data", "-U", "postgres", "--auth-local=trust",
                          "--auth-host=scram-sha-256", "--no-sync"},
                         true);
    QVERIFY2(init.code == 0, qPrintable(init.out));
    m_port = freePort();
    // -w waits until the server accepts connections, so the first query cannot come too early. The
    // socket goes into the cluster folder, away from any server already installed, and fsync is
    // off because the data is thrown away.
    const Run start = run(kPgBin + "/pg_ctl",
                          {"-D", m_cluster + "/data", "-w", "-l", m_cluster + "/log", "-o",
                           QString("-k %1 -p %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                               .arg(m_cluster)
                               .arg(m_port),
                           "start"},
                          true);
    QVERIFY2(start.code == 0, qPrintable(start.out + fileBytes(m_cluster + "/log")));
    m_started = true;
    QFile pw(m_dir.filePath("password"));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write(kPassword.toUtf8() + "\n");
    pw.close();
    pw.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void TstSharedDatabase::cleanupTestCase() {
    // The immediate mode skips the orderly shutdown; the data folder is deleted afterwards anyway.
    if (m_started)
        run(kPgBin + "/pg_ctl", {"-D", m_cluster + "/data", "-m", "immediate", "stop"}, true);
}

// Runs the script as the current user, not as postgres. The password goes through a file that is
// rewritten for each call, so one test's password does not reach the next. The environment carries
// the ODBCINI and ODBCSYSINI set in initTestCase, which keeps the script away from the machine's
// real data sources.
Run TstSharedDatabase::tool(QStringList args, const QString& password) {
    const QString file = m_dir.filePath("password-given");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(password.toUtf8() + "\n");
    // Closing writes out the buffered password before the script starts to read it.
    f.close();
    args << "--password-file" << file;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LEERGUT_PROGRAM", LEERGUT_PROGRAM_FILE);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("LEERGUT_SOURCE_DIR") + "/scripts/leergut-shared-database", args);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// Asks as the superuser over the cluster's socket. -X ignores a personal psqlrc, and -q, -t and -A
// leave the bare value without headings or padding, so it can be compared directly. An SQL error
// comes back as text too and then fails the comparison.
QString TstSharedDatabase::superSql(const QString& sql, const QString& database) {
    return run("psql",
               {"-X", "-q", "-t", "-A", "-h", m_cluster, "-p", QString::number(m_port), "-U",
                "postgres", "-d", database, "-c", sql},
               true)
        .out.trimmed();
}

void TstSharedDatabase::serverSetUp() {
    const Run r = tool({"--network", "127.0.0.1/32", "--listen", "127.0.0.1", "--port",
                        QString::number(m_port), "--socket-dir", m_cluster});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains("Rolle 'leergut': angelegt"), qPrintable(r.out));
    QVERIFY2(r.out.contains("Datenbank 'leergut': angelegt"), qPrintable(r.out));
    QVERIFY2(r.out.contains("--register"), qPrintable(r.out));
    // The role's password is stored as a SCRAM verifier, which the TCP rule with scram-sha-256
    // needs.
    QVERIFY(superSql("SELECT rolpassword FROM pg_authid WHERE rolname = 'leergut'")
                .startsWith("SCRAM-SHA-256$"));
    QCOMPARE(superSql("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = 'leergut'"),
             QString("leergut"));
    QCOMPARE(superSql("SELECT count(*) FROM pg_hba_file_rules WHERE 'leergut' = ANY(database) "
                      "AND 'leergut' = ANY(user_name) AND address = '127.0.0.1' AND "
                      "auth_method = 'scram-sha-256'"),
             QString("1"));
    QVERIFY(!r.out.contains(kPassword));
}

void TstSharedDatabase::serverSecondRunChangesNothing() {
    const QString hba = superSql("SHOW hba_file");
    const QByteArray hbaBefore = fileBytes(hba);
    // ALTER SYSTEM writes its settings to this file, so equal bytes mean that no server setting
    // was written again.
    const QByteArray autoConf = fileBytes(m_cluster + "/data/postgresql.auto.conf");
    // A verifier has a random salt: setting even the same password again would change it. Equal
    // verifiers therefore prove that the role was left alone.
    const QString verifier =
        superSql("SELECT rolpassword FROM pg_authid WHERE rolname = 'leergut'");
    // A restart would give a new start time and would cut off registers at work.
    const QString started = superSql("SELECT pg_postmaster_start_time()");
    const Run r = tool({"--network", "127.0.0.1/32", "--listen", "127.0.0.1", "--port",
                        QString::number(m_port), "--socket-dir", m_cluster});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(!r.out.contains("angelegt") && !r.out.contains("neu gesetzt"), qPrintable(r.out));
    QCOMPARE(fileBytes(hba), hbaBefore);
    QCOMPARE(fileBytes(m_cluster + "/data/postgresql.auto.conf"), autoConf);
    QCOMPARE(superSql("SELECT rolpassword FROM pg_authid WHERE rolname = 'leergut'"), verifier);
    QCOMPARE(superSql("SELECT pg_postmaster_start_time()"), started);

    // Another password is a change: the role gets it.
    const Run other = tool({"--network", "127.0.0.1/32", "--listen", "127.0.0.1", "--port",
                            QString::number(m_port), "--socket-dir", m_cluster},
                           "Anderes-Passwort-1");
    QVERIFY2(other.code == 0 && other.out.contains("Passwort neu gesetzt"), qPrintable(other.out));
    // Puts the first password back, which the register tests after this one sign on with.
    QVERIFY(tool({"--network", "127.0.0.1/32", "--listen", "127.0.0.1", "--port",
                  QString::number(m_port), "--socket-dir", m_cluster})
                .out.contains("Passwort neu gesetzt"));
    QCOMPARE(fileBytes(hba), hbaBefore);
}

// The rows go from refusals that need the server's answer to those about the form of the
// arguments. Each row changes one thing in an otherwise valid call, so the message belongs to that
// one thing.
void TstSharedDatabase::registerRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    const QString port = QString::number(m_port);
    // With 11 characters the password passes the length check, so it is the server that turns it
    // down.
    QTest::newRow("wrong password")
        << QStringList{"--register", "127.0.0.1", "--port", port} << QString("Falsch-1234")
        << QString("Das Passwort für die Rolle 'leergut' ist falsch");
    QTest::newRow("no server on the port")
        << QStringList{"--register", "127.0.0.1", "--port", QString::number(freePort())}
        << kPassword << QString("ist nicht erreichbar");
    QTest::newRow("no such database")
        << QStringList{"--register", "127.0.0.1", "--port", port, "--database", "anderswo"}
        << kPassword << QString("Die Datenbank 'anderswo' gibt es");
    QTest::newRow("password too short") << QStringList{"--register", "127.0.0.1", "--port", port}
                                        << QString("kurz") << QString("8 bis 64 Zeichen");
    // This one has 12 characters, so its length is fine and the quote is what gets it refused; the
    // message is the same as for a short password.
    QTest::newRow("quote in the password")
        << QStringList{"--register", "127.0.0.1", "--port", port} << QString("Pfand'; DROP")
        << QString("8 bis 64 Zeichen");
    QTest::newRow("role that is no name")
        << QStringList{"--register", "127.0.0.1", "--port", port, "--role", "a\"; DROP"}
        << kPassword << QString("Rolle 'a\"; DROP' ist ungültig");
    QTest::newRow("server that is no address")
        << QStringList{"--register", "127.0.0.1;reboot", "--port", port} << kPassword
        << QString("keine gültige Adresse");
}

void TstSharedDatabase::registerRefused() {
    QFETCH(QStringList, args);
    QFETCH(QString, password);
    QFETCH(QString, message);
    const QString h = home("refused");
    const Run r = tool(args + QStringList{"--home", h}, password);
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains(message), qPrintable(r.out));
    // Only output that speaks of "Passwort für", as in the row with the wrong password, must also
    // say that nothing was changed; the other rows pass without it.
    QVERIFY2(r.out.contains("nichts geändert") || !r.out.contains("Passwort für"),
             qPrintable(r.out));
    // The rows share one home folder name, so a folder left by any row would fail the following
    // ones as well.
    QVERIFY(!QFileInfo::exists(h));
    QVERIFY(!QFileInfo::exists(m_dir.filePath("odbc.ini")));
}

void TstSharedDatabase::twoRegistersBookOnOneDatabase() {
    const QStringList reg = {"--register", "127.0.0.1", "--port", QString::number(m_port)};
    // Without --dsn the data source gets the name leergut, and without --system it goes into the
    // user's file.
    const Run first = tool(reg + QStringList{"--home", home("kasse1")});
    QVERIFY2(first.code == 0, qPrintable(first.out));
    QVERIFY2(first.out.contains("eingetragen") && first.out.contains("nutzt jetzt"),
             qPrintable(first.out));
    // The second one in the system's file, under another name.
    const Run second =
        tool(reg + QStringList{"--home", home("kasse2"), "--system", "--dsn", "kasse_zwei"});
    QVERIFY2(second.code == 0, qPrintable(second.out));
    QVERIFY2(second.out.contains("eingetragen") && second.out.contains("nutzt jetzt"),
             qPrintable(second.out));

    const QByteArray odbc = fileBytes(m_dir.filePath("odbc.ini"));
    QVERIFY(odbc.contains("[leergut]") && odbc.contains("Servername=127.0.0.1") &&
            odbc.contains("Username=leergut"));
    // Each data source stands in its own file only, and the password is in neither in plain text.
    QVERIFY(!odbc.contains("kasse_zwei") && !odbc.contains(kPassword.toUtf8()));
    const QByteArray system = fileBytes(m_dir.filePath("system/odbc.ini"));
    QVERIFY(system.contains("[kasse_zwei]") && !system.contains(kPassword.toUtf8()));
    QVERIFY(fileBytes(home("kasse2") + "/data/config.ini").contains("DBODBCName=kasse_zwei"));
    const QByteArray config = fileBytes(home("kasse1") + "/data/config.ini");
    QVERIFY(config.contains("DBConn=ODBC") && config.contains("DBODBCName=leergut") &&
            config.contains("DBODBCUser=leergut"));
    QVERIFY(!config.contains(kPassword.toUtf8()));

    QStringList numbers;
    for (const char* name : {"kasse1", "kasse2"}) {
        // The register is destroyed at the end of each pass, so the first has closed before the
        // second opens. Its number is written before book reads it.
        Register r(home(QLatin1String(name)));
        r.till.settings.writeConfigValue("GLOBAL", "KassenID",
                                         name == QLatin1String("kasse1") ? "1" : "2");
        QString why;
        const QString number = r.book(&why);
        QVERIFY2(!number.isEmpty(), qPrintable(QString(name) + ": " + why));
        numbers << number;
    }
    QCOMPARE(numbers.size(), 2);
    QVERIFY(numbers.at(0) != numbers.at(1));
    // Both receipts are in the one database, each with its register.
    QCOMPARE(superSql("SELECT string_agg(kassenid || ':' || rechnungsnr, ',' ORDER BY kassenid) "
                      "FROM tbl_bestellungen",
                      "leergut"),
             QString("1:%1,2:%2").arg(numbers.at(0), numbers.at(1)));
}

// A till running on the home folder keeps its settings: the command is refused, and the data
// source it had already written is taken back.
void TstSharedDatabase::refusedWhileTheTillRuns() {
    // The test itself plays the running till by holding its lock file; tryLock(0) does not wait.
    // The lock is released when the function ends, so the next test can use kasse1 again.
    QLockFile running(ProgramStart::lockFilePath(home("kasse1")));
    QVERIFY(running.tryLock(0));
    const QByteArray configBefore = fileBytes(home("kasse1") + "/data/config.ini");
    const QByteArray odbcBefore = fileBytes(m_dir.filePath("odbc.ini"));
    // A name not used before: a data source left behind would show up as a new section in
    // odbc.ini, while leergut is already there.
    const Run r = tool({"--register", "127.0.0.1", "--port", QString::number(m_port), "--dsn",
                        "kasse_neu", "--home", home("kasse1")});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.out.contains("Die Kasse läuft gerade"), qPrintable(r.out));
    QCOMPARE(fileBytes(home("kasse1") + "/data/config.ini"), configBefore);
    QCOMPARE(fileBytes(m_dir.filePath("odbc.ini")), odbcBefore);
}

// Repeats the call that set up kasse1, with the same password. The settings are read afresh here,
// since booking has written the register number and the printer since then.
void TstSharedDatabase::registerSecondRunChangesNothing() {
    const QString config = home("kasse1") + "/data/config.ini";
    const QByteArray configBefore = fileBytes(config);
    const QByteArray odbcBefore = fileBytes(m_dir.filePath("odbc.ini"));
    const Run r = tool(
        {"--register", "127.0.0.1", "--port", QString::number(m_port), "--home", home("kasse1")});
    QVERIFY2(r.code == 0, qPrintable(r.out));
    QVERIFY2(r.out.contains("unverändert") && r.out.contains("schon"), qPrintable(r.out));
    QCOMPARE(fileBytes(config), configBefore);
    QCOMPARE(fileBytes(m_dir.filePath("odbc.ini")), odbcBefore);
}

// Makes a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TstSharedDatabase)
#include "tst_shareddatabase.moc"
