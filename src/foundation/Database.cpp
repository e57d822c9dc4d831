/*
 * Opens, watches, reopens and closes the till's main database connection, an SQLite file or a
 * PostgreSQL data source, and leaves the protocol database to its own store. openProtocol() has to
 * run before openMain(), because it finds out whether this is a first start, and only then may a
 * missing business file be created. Each successful open ends in watchMain(); a loss reported from
 * then on leads to noteLost(), and the lost state lasts until a reconnect or a new open calls
 * noteBack().
 */
#include "foundation/Database.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionHealth.h"
#include "foundation/ConnectionSettings.h"
#include "foundation/FileSystemProbe.h"
#include "foundation/FileUtil.h"
#include "foundation/OdbcDataSources.h"
#include "foundation/Schema.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "foundation/SqliteFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

namespace {
// "Server HOST:PORT (Datenquelle NAME)" as the data source's entry says.
QString serverPlace(const QString& dsn) {
    const OdbcDataSources::Entry e = OdbcDataSources::entry(dsn);
    // An entry that names neither host nor port gives "Server localhost:5432 (Datenquelle kasse)"
    // for a data source called kasse; 5432 is PostgreSQL's standard port.
    const QString host = e.host.isEmpty() ? QStringLiteral("localhost") : e.host;
    const QString port = e.port.isEmpty() ? QStringLiteral("5432") : e.port;
    return QStringLiteral("Server %1:%2 (Datenquelle %3)").arg(host, port, dsn);
}
} // namespace

Database::Database(SettingsStore& settings, const Clock& clock)
    : m_settings(settings), m_clock(clock),
      m_protocol(std::make_unique<ProtocolStore>(settings.home(), FileSystemProbe::system())),
      m_probe(&FileSystemProbe::system()) {}

Database::~Database() {
    closeMain();
}

void Database::setFileSystemProbe(const FileSystemProbe& probe) {
    m_probe = &probe;
    m_protocol->setProbe(probe);
}

// Gives a handle without opening anything: the false keeps Qt from silently reopening a closed
// connection, which would bypass reconnectMain() and its session setup. Without a main connection
// the handle is an invalid one.
QSqlDatabase Database::main() const {
    return m_mainName.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_mainName, false);
}

bool Database::isMainOpen() const {
    return !m_mainName.isEmpty() && main().isOpen();
}

void Database::closeMain() {
    // Prepared queries must be gone before their connection is removed.
    m_statements.clear();
    // The watcher's callback holds this object, so it is taken off before the connection goes; the
    // destructor relies on that too.
    ConnectionHealth::unwatch(m_mainName);
    Sql::removeConnection(m_mainName);
}

// Called last by both open functions, once m_mainName is set, because the watch is registered
// under that name. noteBack() tells the listener if this open ended a loss.
void Database::watchMain(const QString& place) {
    m_place = place;
    ConnectionHealth::watch(m_mainName, [this] { noteLost(); });
    noteBack();
}

void Database::noteBack() {
    if (!m_lost)
        return;
    // Cleared before the call, so a listener that asks isLost() gets the new state. An open with
    // no loss before it has already returned above and stays silent.
    m_lost = false;
    if (m_listener)
        m_listener(true);
}

void Database::noteLost() {
    // The listener hears of every loss, not only the first: each is a failed action.
    ++m_losses;
    m_lost = true;
    if (m_listener)
        m_listener(false);
}

QString Database::mainPlace() const {
    return m_place;
}

void Database::rememberFile() {
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(m_mainPath).constData(), &st) == 0;
    m_fileDevice = known ? quint64(st.st_dev) : 0;
    m_fileInode = known ? quint64(st.st_ino) : 0;
}

bool Database::fileChanged() const {
    // SQLite goes on writing into a file that was moved or deleted while it was open; what it
    // writes then is lost to the till. The path must still lead to the file that was opened.
    struct stat st {};
    if (::stat(QFile::encodeName(m_mainPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    // Device and inode identify the file independently of its name. A copy put at the same path
    // passes the check above but has another inode, so it counts as changed even if its content is
    // identical.
    return quint64(st.st_dev) != m_fileDevice || quint64(st.st_ino) != m_fileInode;
}

bool Database::checkMain() {
    if (!isMainOpen() || (m_engine == Engine::SQLite && fileChanged())) {
        noteLost();
        return false;
    }
    // A statement that needs no table but still needs an answer from the connection. m_lost is
    // asked as well: after an earlier loss the result stays false until the connection is opened
    // again, even if this statement goes through.
    const StatementCache::Run run =
        m_statements.exec(main(), QStringLiteral("SELECT 1"), {}); // reports a loss itself
    return run.ok() && !m_lost;
}

bool Database::reconnectMain(QString* error) {
    bool ok = false;
    QString why;
    if (m_mainName.isEmpty()) {
        ok = openMain(m_trainingMode);
        why = m_lastError;
    } else {
        m_statements.clear();
        QSqlDatabase db = main();
        if (m_engine == Engine::SQLite) {
            SqliteFileCheck check(*m_probe);
            ok = check.reopen(db, m_mainPath, SqliteFileCheck::Kind::Business);
            why = check.error();
            if (ok)
                rememberFile();
        } else {
            db.close();
            // A new PostgreSQL session starts with default settings, so the session statements are
            // sent again, as openOdbc() does on the first open.
            ok = db.open() && Sql::execAll(db, SqlDialect(Engine::PostgreSQL).sessionStatements());
            why = ok ? QString() : db.lastError().text();
            // The schema of the test fixtures is a setting of the session.
            if (ok && !m_odbcSchema.isEmpty() &&
                !Sql::execAll(db,
                              SqlDialect(Engine::PostgreSQL).useSchemaStatements(m_odbcSchema))) {
                why = db.lastError().text();
                // Closed again, since a session that works in the wrong schema must not pass for a
                // usable connection.
                db.close();
                ok = false;
            }
        }
    }
    if (!ok) {
        if (error)
            *error = why;
        // Each failed attempt counts as a further loss and reaches the listener with false.
        noteLost();
        return false;
    }
    noteBack();
    return true;
}

QString Database::defaultBusinessPath() const {
    return m_settings.home().resolve(QStringLiteral("data/db_source.posdb"));
}

QString Database::trainingPath() const {
    return m_settings.home().resolve(QStringLiteral("data/db_training.mdb"));
}

bool Database::openMain(bool trainingMode) {
    m_notice.clear();
    m_trainingMode = trainingMode;
    if (trainingMode)
        return openSqliteFile(trainingPath());
    const ConnectionSettings connection = ConnectionSettings::read(m_settings);
    if (connection.useOdbc)
        return openOdbc(connection.dataSource, connection.user, connection.password);
    // A new database is made only on the very first start and only at the till's own place.
    // Later a lost, emptied or foreign file fails: an empty database in its place would start
    // the receipt numbers at 00001 again (duplicate numbers and voucher codes) and bring back
    // the first-start codes.
    const QString resolved = connection.resolvedPath(m_settings.home());
    // Both conditions are needed: if DBPath names another file, its absence is an error even on
    // the first start, and at the default place it is one on every later start. On failure
    // m_firstStart stays set, so a further attempt may still create the file.
    if (!openSqliteFile(resolved, m_firstStart && resolved == defaultBusinessPath()))
        return false;
    // Once the business database exists the first start is over, also for this run.
    m_firstStart = false;
    return true;
}

bool Database::reopenMain(bool trainingMode) {
    closeMain();
    return openMain(trainingMode);
}

QString Database::schemaVersion() const {
    return Sql::scalar(main(), QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"),
                       {QStringLiteral("version")})
        .toString();
}

void Database::storeChecksum() {
    m_settings.writeConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBCheckSum"), m_checksum);
    m_settings.commitConfig();
}

bool Database::openSqliteFile(const QString& path, bool mayCreate) {
    // The old connection goes before the new file is even looked at, so a failure leaves the till
    // without a main connection rather than on the previous database.
    closeMain();
    const QString name = Sql::newConnectionName("main");
    SqliteFileCheck check(*m_probe);
    if (!check.open(name, path, SqliteFileCheck::Kind::Business, mayCreate)) {
        m_lastError = check.error();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_notice = check.notice();
    // Set only after the check succeeded, and before the two calls that need them: rememberFile()
    // reads m_mainPath, and watchMain() reads m_mainName.
    m_mainName = name;
    m_engine = Engine::SQLite;
    m_mainPath = path;
    rememberFile();
    watchMain(QStringLiteral("Datei %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

bool Database::openOdbc(const QString& dsn, const QString& user, const QString& password) {
    closeMain();
    if (dsn.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Es ist keine ODBC-Datenquelle eingetragen.");
        return false;
    }
    const QString name = Sql::newConnectionName("main");
    bool ok = false;
    {
        // This handle lives in the inner block because Qt wants every copy gone before
        // removeDatabase() below takes the connection away.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(SqlDialect(Engine::PostgreSQL).driverName(), name);
        // A bare DSN name: the driver prefixes "DSN=" itself. An empty user is left unset, so
        // the user of the data source applies.
        db.setDatabaseName(dsn);
        // A server that does not answer must not hold the till for minutes.
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=5"));
        if (!user.isEmpty())
            db.setUserName(user);
        if (!password.isEmpty())
            db.setPassword(password);
        // Each step runs only when the ones before it succeeded, and the first failure leaves its
        // text in m_lastError with ok still false. The schema is selected before createBusiness(),
        // so that the tables are made there.
        if (!db.open()) {
            m_lastError = QStringLiteral("Die ODBC-Datenquelle '%1' kann nicht geöffnet werden: %2")
                              .arg(dsn, db.lastError().text());
        } else if (!Sql::execAll(db, SqlDialect(Engine::PostgreSQL).sessionStatements())) {
            m_lastError = db.lastError().text();
        } else if (!m_odbcSchema.isEmpty() && !SqlDialect::isIdentifier(m_odbcSchema)) {
            m_lastError = QStringLiteral("Ungültiger Schemaname '%1'.").arg(m_odbcSchema);
        } else if (!m_odbcSchema.isEmpty() &&
                   !Sql::execAll(
                       db, SqlDialect(Engine::PostgreSQL).useSchemaStatements(m_odbcSchema))) {
            m_lastError = db.lastError().text();
        } else if (QString why; !Schema::createBusiness(db, &why)) {
            m_lastError = QStringLiteral("Die Tabellen der Kasse konnten in der Datenquelle '%1' "
                                         "nicht angelegt werden.\n%2")
                              .arg(dsn, why);
        } else {
            ok = true;
        }
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_mainName = name;
    m_engine = Engine::PostgreSQL;
    m_mainPath.clear();
    watchMain(serverPlace(dsn));
    return true;
}

bool Database::openProtocol() {
    // Reset first, so that after a failed open openMain() cannot take this for a first start and
    // create an empty business database.
    m_firstStart = false;
    if (!m_protocol->open()) {
        m_lastError = m_protocol->lastError();
        return false;
    }
    m_firstStart = m_protocol->isFirstStart();
    return true;
}

bool Database::beginWrite() {
    QSqlDatabase db = main();
    return dialect().beginWrite(db, &m_statements);
}

bool Database::commit() {
    QSqlDatabase db = main();
    return dialect().commit(db, &m_statements);
}

void Database::rollback() {
    QSqlDatabase db = main();
    dialect().rollback(db, &m_statements);
}

// Works through a read-only connection of its own, so the main connection and a transaction open
// on it are not touched. An empty message after the block is taken as success.
bool Database::compactFile(const QString& source, const QString& destination, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!FileUtil::fileExists(source))
        return fail(QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(source));
    // Because an existing destination is refused here, the removal on failure below can delete
    // only a file that appeared during this call.
    if (QFileInfo::exists(destination))
        return fail(QStringLiteral("Die Datei '%1' gibt es schon.").arg(destination));
    const QString name = Sql::newConnectionName("compact");
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect(Engine::SQLite).driverName(), name);
        db.setDatabaseName(source);
        // Read-only: compaction never changes the source.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        // SQLite opens a file without reading its content, so a file that is no database is found
        // out only by the first query.
        if (!db.open()) {
            message = db.lastError().text();
        } else if (!Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"))
                        .isValid()) {
            message = QStringLiteral("keine Datenbank");
            db.close();
        } else {
            bool ok = false;
            QSqlQuery q =
                Sql::exec(db, SqlDialect(Engine::SQLite).compactStatement(), {destination}, &ok);
            if (!ok)
                message = Sql::errorText(q);
            // The finished query still refers to the connection and has to let go of it before the
            // close and the removeDatabase() below.
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!message.isEmpty()) {
        QFile::remove(destination);
        return fail(QStringLiteral("'%1' kann nicht komprimiert werden: %2").arg(source, message));
    }
    return true;
}

bool Database::snapshotTo(const QString& targetPath, QString* error) {
    if (!isMainOpen()) {
        if (error)
            *error = QStringLiteral("Die Datenbank ist nicht geöffnet.");
        return false;
    }
    // The copy is made through the open main connection, unlike in compactFile(), which brings its
    // own.
    return dialect().snapshot(main(), targetPath, error);
}
