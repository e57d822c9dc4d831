#include "Database.h"

#include "Clock.h"
#include "FileUtil.h"
#include "Schema.h"
#include "SettingsCipher.h"
#include "SettingsStore.h"
#include "Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>

namespace {
QAtomicInt g_connectionCounter;

QString newConnectionName(const char* kind) {
    return QStringLiteral("%1-%2")
        .arg(QLatin1String(kind))
        .arg(g_connectionCounter.fetchAndAddRelaxed(1));
}

void dropConnection(QString& name) {
    if (name.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
    name.clear();
}

bool execAll(const QSqlDatabase& db, const QStringList& statements) {
    for (const QString& s : statements) {
        bool ok = false;
        Sql::exec(db, s, {}, &ok);
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

Database::Database(SettingsStore& settings, const Clock& clock)
    : m_settings(settings), m_clock(clock) {}

Database::~Database() {
    dropConnection(m_mainName);
    dropConnection(m_protocolName);
}

QSqlDatabase Database::main() const {
    return m_mainName.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_mainName, false);
}

QSqlDatabase Database::protocol() const {
    return m_protocolName.isEmpty() ? QSqlDatabase()
                                    : QSqlDatabase::database(m_protocolName, false);
}

bool Database::isMainOpen() const {
    return !m_mainName.isEmpty() && main().isOpen();
}

void Database::closeMain() {
    dropConnection(m_mainName);
}

bool Database::openMain(bool trainingMode) {
    const QString conn =
        m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBConn")).trimmed();
    if (trainingMode)
        return openSqliteFile(m_settings.home().resolve(QStringLiteral("data/db_training.mdb")));
    if (!conn.isEmpty()) {
        const QString dsn =
            m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBODBCName"));
        const QString stored =
            m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBODBCPass"));
        const QString password = stored.isEmpty()
                                     ? QString()
                                     : SettingsCipher::decipher(stored, m_settings.databaseKey());
        return openOdbc(dsn, QString(), password);
    }
    QString path = m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBPath"));
    if (path.trimmed().isEmpty())
        path = QStringLiteral("data/db_source.posdb");
    return openSqliteFile(m_settings.home().resolve(path));
}

bool Database::openSqlite(QSqlDatabase& db, const QString& connectionName, const QString& path,
                          bool protocolSchema) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_lastError = QStringLiteral("'%1' ist keine Datenbank-Datei.").arg(path);
        return false;
    }
    if (!info.exists() && !info.dir().exists()) {
        m_lastError = QStringLiteral("Der Ordner '%1' existiert nicht.").arg(info.absolutePath());
        return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Several registers may share one file: wait for a lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    if (!execAll(db, {QStringLiteral("PRAGMA journal_mode=WAL"),
                      QStringLiteral("PRAGMA synchronous=FULL")})) {
        m_lastError = QStringLiteral("'%1' ist keine gültige Datenbank.").arg(path);
        db.close();
        return false;
    }
    const bool ok = protocolSchema ? Schema::createProtocol(db, Schema::Engine::SQLite)
                                   : Schema::createBusiness(db, Schema::Engine::SQLite);
    if (!ok) {
        m_lastError = QStringLiteral("'%1' ist keine gültige Datenbank der Kasse.").arg(path);
        db.close();
        return false;
    }
    return true;
}

bool Database::openSqliteFile(const QString& path) {
    closeMain();
    const QString name = newConnectionName("main");
    QSqlDatabase db;
    if (!openSqlite(db, name, path, false)) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_mainName = name;
    m_engine = Engine::SQLite;
    return true;
}

bool Database::openOdbc(const QString& dsn, const QString& user, const QString& password) {
    closeMain();
    if (dsn.trimmed().isEmpty()) {
        m_lastError = QStringLiteral("Es ist keine ODBC-Datenquelle eingetragen.");
        return false;
    }
    const QString name = newConnectionName("main");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // A bare DSN name: the driver prefixes "DSN=" itself. An empty user is left unset, so
        // the user of the data source applies.
        db.setDatabaseName(dsn);
        if (!user.isEmpty())
            db.setUserName(user);
        if (!password.isEmpty())
            db.setPassword(password);
        if (!db.open()) {
            m_lastError = db.lastError().text();
        } else if (!m_odbcSchema.isEmpty() &&
                   !execAll(db, {QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + m_odbcSchema,
                                 QStringLiteral("SET search_path TO ") + m_odbcSchema})) {
            m_lastError = db.lastError().text();
        } else if (!Schema::createBusiness(db, Schema::Engine::PostgreSQL)) {
            m_lastError = QStringLiteral("Die Tabellen der Kasse konnten in der Datenquelle '%1' "
                                         "nicht angelegt werden.")
                              .arg(dsn);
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
    m_engine = Engine::Odbc;
    return true;
}

bool Database::openProtocol() {
    dropConnection(m_protocolName);
    const HomeFolder& home = m_settings.home();
    const QString file = home.resolve(QStringLiteral("data/protokol.posdb"));
    const QString spare = home.resolve(QStringLiteral("defaultbackup/protokol.posdb"));
    const bool firstStart = !FileUtil::fileExists(home.resolve(QStringLiteral("data/config.ini")));
    if (!FileUtil::fileExists(file)) {
        if (FileUtil::fileExists(spare)) {
            FileUtil::copyWholeFile(spare, file);
        } else if (!firstStart) {
            m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt, und es gibt keine "
                                         "Ersatzkopie in '%2'.")
                              .arg(file, spare);
            return false;
        }
    }
    const QString name = newConnectionName("protocol");
    QSqlDatabase db;
    if (!openSqlite(db, name, file, true)) {
        m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' kann nicht geöffnet werden: %2")
                          .arg(file, m_lastError);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_protocolName = name;
    if (!FileUtil::fileExists(spare)) {
        // The spare copy of a new protocol database: an empty database with its table.
        Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {spare});
    }
    return true;
}

bool Database::beginWrite() {
    QSqlDatabase db = main();
    if (m_engine == Engine::SQLite) {
        bool ok = false;
        Sql::exec(db, QStringLiteral("BEGIN IMMEDIATE"), {}, &ok);
        return ok;
    }
    return db.transaction();
}

bool Database::commit() {
    QSqlDatabase db = main();
    if (m_engine == Engine::SQLite) {
        bool ok = false;
        Sql::exec(db, QStringLiteral("COMMIT"), {}, &ok);
        if (!ok)
            Sql::exec(db, QStringLiteral("ROLLBACK"));
        return ok;
    }
    if (db.commit())
        return true;
    db.rollback();
    return false;
}

void Database::rollback() {
    QSqlDatabase db = main();
    if (m_engine == Engine::SQLite)
        Sql::exec(db, QStringLiteral("ROLLBACK"));
    else
        db.rollback();
}

bool Database::snapshotTo(const QString& targetPath) {
    if (m_engine != Engine::SQLite || !isMainOpen() || QFileInfo::exists(targetPath))
        return false;
    bool ok = false;
    Sql::exec(main(), QStringLiteral("VACUUM INTO ?"), {targetPath}, &ok);
    return ok;
}
