/*
 * Sets up and controls a private server by running PostgreSQL's command-line programs through
 * runAsServerUser(), which also fills the error text when one fails. setUp() comes first: it makes
 * the data folder, picks the port, starts the server, creates the database and writes the ODBC
 * file, ending at the first failure. Later stops and starts reuse that folder and port, so the
 * data sources stay valid. m_running follows pg_ctl's success and tells the destructor whether a
 * server is left to stop.
 */
#include "PgCluster.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <unistd.h>

namespace {
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QString kOdbcDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");

// Port 0 lets the system choose an unused port; the socket closes on return, which leaves the
// number for the server to bind. 0 means none was found.
int freePort() {
    QTcpServer s;
    if (!s.listen(QHostAddress::LocalHost, 0))
        return 0;
    return s.serverPort();
}

bool isRoot() {
    return ::geteuid() == 0;
}
} // namespace

PgCluster::PgCluster() = default;

QString PgCluster::serverFolder() const {
    return m_dir.filePath(QStringLiteral("pg"));
}

// The server has to stop before m_dir, destroyed after this body, removes the data folder under
// it.
PgCluster::~PgCluster() {
    if (m_running)
        stop(QStringLiteral("immediate"));
}

QString PgCluster::unavailableReason() {
    if (!QFileInfo::exists(kBin + QStringLiteral("pg_ctl")))
        return QStringLiteral("PostgreSQL 15 server binaries are not installed");
    if (!QFileInfo::exists(kOdbcDriver))
        return QStringLiteral("the PostgreSQL ODBC driver is not installed");
    return QString();
}

// initdb and pg_ctl refuse to run as root, so a root caller goes through runuser. Output and error
// output arrive merged, which puts a failing program's own message into m_error.
bool PgCluster::runAsServerUser(const QString& program, const QStringList& arguments,
                                QString* output) {
    QProcess p;
    if (isRoot()) {
        p.setProgram(QStringLiteral("runuser"));
        p.setArguments(QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                   QStringLiteral("--"), program} +
                       arguments);
    } else {
        p.setProgram(program);
        p.setArguments(arguments);
    }
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        m_error = program + QStringLiteral(": no answer");
        return false;
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = out;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + out;
        return false;
    }
    return true;
}

bool PgCluster::setUp(const QList<QPair<QString, int>>& relays) {
    if (const QString why = unavailableReason(); !why.isEmpty()) {
        m_error = why;
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The server's own user must be able to enter the folder.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup);
    // Data, log and socket in a folder of the server's own user.
    const QString server = serverFolder();
    // Made by the current user and then handed over, because initdb, running as postgres, has to
    // create the data folder inside it.
    QDir().mkpath(server);
    const QString data = server + QStringLiteral("/data");
    if (isRoot() && QProcess::execute(QStringLiteral("chown"),
                                      {QStringLiteral("postgres:postgres"), server}) != 0) {
        m_error = QStringLiteral("chown postgres failed");
        return false;
    }
    // With trust, createdb, psql and the ODBC sources connect without a password.
    if (!runAsServerUser(kBin + QStringLiteral("initdb"),
                         {QStringLiteral("-D"), data, QStringLiteral("--auth=trust"),
                          QStringLiteral("-U"), QStringLiteral("postgres")}))
        return false;
    m_port = freePort();
    if (!start())
        return false;
    if (!runAsServerUser(QStringLiteral("/usr/bin/createdb"),
                         {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                          QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"),
                          QStringLiteral("leergut")}))
        return false;
    m_sources = {dataSource() + QLatin1Char('=') + QString::number(m_port)};
    for (const auto& relay : relays)
        m_sources << relay.first + QLatin1Char('=') + QString::number(relay.second);
    return writeOdbcIni();
}

bool PgCluster::clear() {
    bool ok = false;
    // Both statements go in one -c string, which psql runs as a single transaction: if the second
    // fails, the old schema is still there.
    psql(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public"), &ok);
    return ok;
}

// Writes one section per entry of m_sources: "leergut_outage=40001" splits at the = into the
// section name and its Port. ODBCINI has to be set before the first ODBC connection of the
// process.
bool PgCluster::writeOdbcIni() {
    QString ini;
    for (const QString& s : std::as_const(m_sources)) {
        const QString name = s.section(QLatin1Char('='), 0, 0);
        const QString port = s.section(QLatin1Char('='), 1);
        ini += QStringLiteral("[%1]\nDriver=%2\nServername=127.0.0.1\nPort=%3\nDatabase=leergut\n"
                              "Username=postgres\n\n")
                   .arg(name, kOdbcDriver, port);
    }
    const QString path = m_dir.filePath(QStringLiteral("odbc.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ini.toUtf8()) < 0) {
        m_error = QStringLiteral("odbc.ini cannot be written");
        return false;
    }
    f.close();
    qputenv("ODBCINI", QFile::encodeName(path));
    return true;
}

bool PgCluster::pgCtl(const QStringList& arguments) {
    return runAsServerUser(kBin + QStringLiteral("pg_ctl"),
                           QStringList{QStringLiteral("-D"),
                                       serverFolder() + QStringLiteral("/data"),
                                       QStringLiteral("-w")} +
                               arguments);
}

bool PgCluster::start() {
    // -k keeps the socket in the server's folder, as the default one may not be writable for this
    // user. fsync=off skips waiting for the disk; an immediate stop can still recover, since the
    // operating system keeps what was written.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses=127.0.0.1 "
                                           "-c fsync=off -c max_connections=100")
                                .arg(serverFolder())
                                .arg(m_port);
    m_running = pgCtl({QStringLiteral("-l"), serverFolder() + QStringLiteral("/log"),
                       QStringLiteral("-o"), options, QStringLiteral("start")});
    return m_running;
}

// On failure m_running keeps its value, so the destructor still tries to stop a running server.
bool PgCluster::stop(const QString& mode) {
    const bool ok = pgCtl({QStringLiteral("-m"), mode, QStringLiteral("stop")});
    if (ok)
        m_running = false;
    return ok;
}

bool PgCluster::restart(const QString& mode) {
    return stop(mode) && start();
}

// On failure the returned text may be psql's error message, so a caller that must tell it from a
// result passes ok.
QString PgCluster::psql(const QString& sql, bool* ok) {
    QString out;
    const bool done =
        runAsServerUser(QStringLiteral("/usr/bin/psql"),
                        {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                         QString::number(m_port), QStringLiteral("-U"), QStringLiteral("postgres"),
                         QStringLiteral("-d"), QStringLiteral("leergut"), QStringLiteral("-tA"),
                         QStringLiteral("-c"), sql},
                        &out);
    if (ok)
        *ok = done;
    return out.trimmed();
}

int PgCluster::terminateSessions() {
    // pg_backend_pid() leaves out psql's own session, which has to live to report the count. Error
    // text from a failed query is no number and gives 0.
    return psql(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                               "WHERE datname = 'leergut' AND pid <> pg_backend_pid()"))
        .toInt();
}
