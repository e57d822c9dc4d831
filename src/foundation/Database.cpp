#include "foundation/Database.h"

#include "foundation/Clock.h"
#include "foundation/FileSystemProbe.h"
#include "foundation/FileUtil.h"
#include "foundation/Schema.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdio>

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
    : m_settings(settings), m_clock(clock), m_probe(&FileSystemProbe::system()) {}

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
    m_notice.clear();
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
    // A new database is made only on the very first start and only at the till's own place.
    // Later a lost, emptied or foreign file fails: an empty database in its place would start
    // the receipt numbers at 00001 again (duplicate numbers and voucher codes) and bring back
    // the first-start codes.
    const QString resolved = m_settings.home().resolve(path);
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

QString Database::sqliteFailure(const QString& path, const QSqlError& error) const {
    // SQLite's primary result codes: the low byte of the (extended) code Qt reports.
    const int code = error.nativeErrorCode().toInt() & 0xff;
    constexpr int kFull = 13, kNotADatabase = 26, kCorrupt = 11;
    if (code == kNotADatabase)
        return QStringLiteral("'%1' ist keine Datenbank.").arg(path);
    if (code == kCorrupt)
        return QStringLiteral("Die Datenbank '%1' ist beschädigt.").arg(path);
    const QString folder = QFileInfo(path).absolutePath();
    FileSystemProbe::WriteProblem problem = FileSystemProbe::writeProblem(folder);
    if (code == kFull && problem == FileSystemProbe::WriteProblem::None)
        problem = FileSystemProbe::WriteProblem::DiskFull;
    if (problem != FileSystemProbe::WriteProblem::None)
        return QStringLiteral("'%1' kann nicht geöffnet werden. %2")
            .arg(path, FileSystemProbe::describe(problem, folder));
    return QStringLiteral("'%1' kann nicht geöffnet werden: %2").arg(path, error.text());
}

bool Database::openSqlite(QSqlDatabase& db, const QString& connectionName, const QString& path,
                          bool protocolSchema, bool mayCreate) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        m_lastError = QStringLiteral("'%1' ist keine Datenbank-Datei.").arg(path);
        return false;
    }
    if (!info.exists() && !info.dir().exists()) {
        m_lastError = QStringLiteral("Der Ordner '%1' existiert nicht.").arg(info.absolutePath());
        return false;
    }
    if (!info.exists() && !mayCreate) {
        m_lastError =
            QStringLiteral("Die Datenbank-Datei '%1' gibt es nicht.").arg(path) + notCreatedText();
        return false;
    }
    // The write-ahead log lives in shared memory of one machine: on a network drive several
    // registers would each see their own, and the file breaks.
    const QString network = m_probe->networkFileSystem(path);
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    // Several registers may share one file: wait for a lock instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open()) {
        m_lastError = sqliteFailure(path, db.lastError());
        return false;
    }
    auto fail = [&](const QString& text) {
        m_lastError = text;
        db.close();
        return false;
    };
    // Whether the file is a database at all, and one of the till, is checked before anything
    // is written to it: a wrong file chosen by mistake stays exactly as it was.
    bool ok = false;
    int tables = 0;
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT Count(*) FROM sqlite_master"), {}, &ok);
        if (!ok)
            return fail(sqliteFailure(path, q.lastError()));
        tables = q.next() ? q.value(0).toInt() : 0;
    }
    // An empty file (or a database without tables) is as good as a lost one: it gets the
    // schema only where a new database may be made.
    if (tables == 0 && !mayCreate)
        return fail(QStringLiteral("Die Datenbank-Datei '%1' ist leer.").arg(path) +
                    notCreatedText());
    const QString marker =
        protocolSchema ? QStringLiteral("tbl_auswertung") : QStringLiteral("tbl_config");
    if (tables > 0 &&
        Sql::scalar(db,
                    QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'table' "
                                   "AND lower(name) = ?"),
                    {marker})
                .toInt() == 0)
        return fail(QStringLiteral("'%1' ist keine Datenbank der Kasse.").arg(path));
    const QString journal = network.isEmpty() ? QStringLiteral("PRAGMA journal_mode=WAL")
                                              : QStringLiteral("PRAGMA journal_mode=DELETE");
    {
        QSqlQuery q = Sql::exec(db, journal, {}, &ok);
        // A file another register still holds in WAL mode cannot leave it.
        const QString mode = ok && q.next() ? q.value(0).toString().toLower() : QString();
        if (!ok)
            return fail(sqliteFailure(path, q.lastError()));
        if (!network.isEmpty() && mode != QLatin1String("delete"))
            return fail(networkText(path, network) +
                        QStringLiteral("\nDie Datei ist gerade an einer anderen Kasse geöffnet."));
    }
    {
        QSqlQuery q = Sql::exec(db, QStringLiteral("PRAGMA synchronous=FULL"), {}, &ok);
        if (!ok)
            return fail(sqliteFailure(path, q.lastError()));
    }
    ok = protocolSchema ? Schema::createProtocol(db, Schema::Engine::SQLite)
                        : Schema::createBusiness(db, Schema::Engine::SQLite);
    if (!ok) {
        const QString folder = QFileInfo(path).absolutePath();
        const FileSystemProbe::WriteProblem problem = FileSystemProbe::writeProblem(folder);
        return fail(problem != FileSystemProbe::WriteProblem::None
                        ? QStringLiteral("'%1' kann nicht eingerichtet werden. %2")
                              .arg(path, FileSystemProbe::describe(problem, folder))
                        : QStringLiteral("'%1' ist keine gültige Datenbank der Kasse.").arg(path));
    }
    if (!network.isEmpty() && !protocolSchema)
        m_notice = networkText(path, network);
    return true;
}

QString Database::networkText(const QString& path, const QString& fileSystem) {
    return QStringLiteral("Die Datenbank '%1' liegt auf einem Netzlaufwerk (%2).\n"
                          "Mehrere Kassen können eine Datenbank-Datei über das Netz nicht "
                          "sicher gemeinsam benutzen. Bitte verwenden Sie dafür die gemeinsame "
                          "PostgreSQL-Datenbank (Datenbank-Einstellungen: ODBC, "
                          "\"DBConn\" = \"ODBC\").")
        .arg(path, fileSystem);
}

QString Database::notCreatedText() {
    return QStringLiteral("\nEine neue, leere Datenbank wird nur beim ersten Start der Kasse "
                          "angelegt. Bitte stellen Sie die Datenbank aus einer Sicherung wieder "
                          "her oder wählen Sie die richtige Datenbank-Datei.");
}

bool Database::openSqliteFile(const QString& path, bool mayCreate) {
    closeMain();
    const QString name = newConnectionName("main");
    QSqlDatabase db;
    if (!openSqlite(db, name, path, false, mayCreate)) {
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
    m_protocolRestored = false;
    m_firstStart = false;
    const HomeFolder& home = m_settings.home();
    const QString file = home.resolve(QStringLiteral("data/protokol.posdb"));
    const QString spare = home.resolve(QStringLiteral("defaultbackup/protokol.posdb"));
    // The very first start: nothing of the till is there yet, neither its settings (nor their
    // copies) nor the spare protocol database.
    const bool noSettings =
        !FileUtil::fileExists(home.resolve(QStringLiteral("data/config.ini"))) &&
        !FileUtil::fileExists(home.resolve(QStringLiteral("defaultbackup/config.temp"))) &&
        !FileUtil::fileExists(home.resolve(QStringLiteral("backupdata/backupconfig.temp")));
    const bool firstStart = noSettings && !FileUtil::fileExists(spare);
    if (!FileUtil::fileExists(file)) {
        if (FileUtil::fileExists(spare)) {
            if (!FileUtil::copyWholeFile(spare, file)) {
                const QString folder = QFileInfo(file).absolutePath();
                m_lastError = QStringLiteral("Die Protokoll-Datenbank '%1' fehlt und kann nicht "
                                             "aus der Ersatzkopie '%2' wiederhergestellt werden.")
                                  .arg(file, spare);
                const QString why =
                    FileSystemProbe::describe(FileSystemProbe::writeProblem(folder), folder);
                if (!why.isEmpty())
                    m_lastError += QLatin1Char('\n') + why;
                return false;
            }
            m_protocolRestored = true;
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
        m_lastError =
            QStringLiteral("Die Protokoll-Datenbank kann nicht geöffnet werden.\n") + m_lastError;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    m_protocolName = name;
    // A true first start also has no protocol entry: settings lost on a till that has worked
    // before do not make its business database replaceable by an empty one.
    m_firstStart =
        noSettings &&
        Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_AUSWERTUNG"), {}, 1).toInt() == 0;
    if (!FileUtil::fileExists(spare)) {
        // The spare copy of a new protocol database: an empty database with its table.
        Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {spare});
    }
    return true;
}

bool Database::refreshProtocolSpare() {
    const QSqlDatabase db = protocol();
    if (!db.isOpen())
        return false;
    const QString spare = m_settings.home().resolve(QStringLiteral("defaultbackup/protokol.posdb"));
    const QString temp = spare + QStringLiteral(".neu");
    QFile::remove(temp);
    // A consistent snapshot by the engine (the write-ahead log included), renamed over the old
    // spare only when complete: a failure leaves the previous spare whole.
    bool ok = false;
    Sql::exec(db, QStringLiteral("VACUUM INTO ?"), {temp}, &ok);
    if (ok)
        ok = ::rename(QFile::encodeName(temp).constData(), QFile::encodeName(spare).constData()) ==
             0;
    if (!ok)
        QFile::remove(temp);
    return ok;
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
