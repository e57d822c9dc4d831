#include "Database.h"

#include "Clock.h"
#include "FileUtil.h"
#include "Schema.h"
#include "SettingsCipher.h"
#include "SettingsStore.h"
#include "Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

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

QString Database::defaultBusinessPath() const {
    return m_settings.home().resolve(QStringLiteral("data/db_source.posdb"));
}

QString Database::trainingPath() const {
    return m_settings.home().resolve(QStringLiteral("data/db_training.mdb"));
}

bool Database::openMain(bool trainingMode) {
    const QString conn =
        m_settings.readConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("DBConn")).trimmed();
    if (trainingMode)
        return openSqliteFile(trainingPath());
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
    // "DBPass" is kept in the settings, but SQLite files carry no password.
    // A new database is made only at the till's own place; a "DBPath" that points elsewhere at
    // nothing (a typing error, a network folder not mounted) fails instead of quietly starting
    // an empty second database.
    const QString resolved = m_settings.home().resolve(path);
    return openSqliteFile(resolved, resolved == defaultBusinessPath());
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

bool Database::openSqlite(QSqlDatabase& db, const QString& connectionName, const QString& path,
                          bool protocolSchema, bool createIfMissing) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_lastError = QStringLiteral("'%1' ist keine Datenbank-Datei.").arg(path);
        return false;
    }
    if (!info.exists() && !info.dir().exists()) {
        m_lastError = QStringLiteral("Der Ordner '%1' existiert nicht.").arg(info.absolutePath());
        return false;
    }
    if (!info.exists() && !createIfMissing) {
        m_lastError = QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(path);
        return false;
    }
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Several registers may share one file: wait for a lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        m_lastError =
            QStringLiteral("'%1' kann nicht geöffnet werden: %2").arg(path, db.lastError().text());
        return false;
    }
    // Whether the file is a database at all, and one of the till, is checked before anything
    // is written to it: a wrong file chosen by mistake stays exactly as it was.
    const int tables =
        Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"), {}, -1).toInt();
    if (tables < 0) {
        m_lastError = QStringLiteral("'%1' ist keine Datenbank.").arg(path);
        db.close();
        return false;
    }
    const QString marker =
        protocolSchema ? QStringLiteral("tbl_auswertung") : QStringLiteral("tbl_config");
    if (tables > 0 &&
        Sql::scalar(db,
                    QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'table' "
                                   "AND lower(name) = ?"),
                    {marker})
                .toInt() == 0) {
        m_lastError = QStringLiteral("'%1' ist keine Datenbank der Kasse.").arg(path);
        db.close();
        return false;
    }
    if (!Sql::execAll(db, {QStringLiteral("PRAGMA journal_mode=WAL"),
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

bool Database::openSqliteFile(const QString& path, bool createIfMissing) {
    closeMain();
    const QString name = newConnectionName("main");
    QSqlDatabase db;
    if (!openSqlite(db, name, path, false, createIfMissing)) {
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
            m_lastError = QStringLiteral("Die ODBC-Datenquelle '%1' kann nicht geöffnet werden: %2")
                              .arg(dsn, db.lastError().text());
        } else if (!m_odbcSchema.isEmpty() &&
                   !Sql::execAll(db, {QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + m_odbcSchema,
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
    // The very first start: nothing of the till is there yet, neither its settings (nor their
    // copy) nor the spare protocol database.
    const bool firstStart =
        !FileUtil::fileExists(home.resolve(QStringLiteral("data/config.ini"))) &&
        !FileUtil::fileExists(home.resolve(QStringLiteral("defaultbackup/config.temp"))) &&
        !FileUtil::fileExists(spare);
    if (!FileUtil::fileExists(file)) {
        if (FileUtil::fileExists(spare)) {
            if (!FileUtil::copyWholeFile(spare, file)) {
                m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt und kann nicht "
                                             "aus der Ersatzkopie '%2' wiederhergestellt werden.")
                                  .arg(file, spare);
                return false;
            }
        } else if (!firstStart) {
            m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt, und es gibt keine "
                                         "Ersatzkopie in '%2'.")
                              .arg(file, spare);
            return false;
        }
    }
    const QString name = newConnectionName("protocol");
    QSqlDatabase db;
    if (!openSqlite(db, name, file, true, true)) {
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

bool Database::compactFile(const QString& source, const QString& destination, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!FileUtil::fileExists(source))
        return fail(QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(source));
    if (QFileInfo::exists(destination))
        return fail(QStringLiteral("Die Datei '%1' gibt es schon.").arg(destination));
    const QString name = newConnectionName("compact");
    QString message;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(source);
        // Read-only: compaction never changes the source.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            message = db.lastError().text();
        } else if (!Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"))
                        .isValid()) {
            message = QStringLiteral("keine Datenbank");
            db.close();
        } else {
            bool ok = false;
            QSqlQuery q = Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {destination}, &ok);
            if (!ok)
                message = Sql::errorText(q);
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

bool Database::snapshotTo(const QString& targetPath) {
    if (m_engine != Engine::SQLite || !isMainOpen() || QFileInfo::exists(targetPath))
        return false;
    bool ok = false;
    Sql::exec(main(), QStringLiteral("VACUUM INTO ?"), {targetPath}, &ok);
    return ok;
}
