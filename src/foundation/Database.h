#pragma once
#include "foundation/ProtocolStore.h"
#include "foundation/SqlDialect.h"
#include "foundation/StatementCache.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

class SettingsStore;
class Clock;
class FileSystemProbe;

// The two process-wide connections of the till: the main connection (business database, or
// the training database while a training operator works) and the protocol connection.
//
// Engines: SQLite files under data/ (the embedded default; see SqliteFileCheck) or, when
// "DBConn" is set, the ODBC data source "DBODBCName" (PostgreSQL); see ConnectionSettings.
// A database that is new gets the schema and the first-start data, an older one is upgraded
// (Schema::createBusiness). The protocol database is kept by a ProtocolStore.
class Database {
public:
    Database(SettingsStore& settings, const Clock& clock);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Main connection as the settings say: ODBC when "DBConn" is set and training is off, the
    // training file in training mode, else the file of "DBPath". Replaces an open connection.
    // A business database (schema and first-start data) is made only on the very first start
    // (see isFirstStart()) and only at the default place data/db_source.posdb; a missing or
    // empty file fails otherwise. The training database is made whenever it is missing.
    // A file on a network drive opens without the write-ahead log, and notice() says why.
    bool openMain(bool trainingMode);
    // Reconnect: closes the main connection (errors ignored) and opens it again, now choosing
    // the training database when trainingMode is set.
    bool reopenMain(bool trainingMode);
    void closeMain();
    bool isMainOpen() const;

    // A lost connection (see ConnectionFault): a statement on the main connection found the
    // database out of reach. It stays lost until reconnectMain() succeeds.
    bool isLost() const { return m_lost; }
    // How often the main connection was found lost: an action that compares the count before
    // and after knows whether everything it read and wrote went through.
    quint64 losses() const { return m_losses; }
    // Opens the main connection again in place, so every copy of main() works again; the
    // prepared statements of the old connection are dropped. False, with the reason in German
    // in *error, while the database stays out of reach. Without a main connection it opens
    // one as openMain() would.
    bool reconnectMain(QString* error = nullptr);
    // Before work after a pause: the connection still answers and (SQLite) the file is still
    // the one that was opened. False, and the connection counted as lost, when not.
    bool checkMain();
    // Where the business database is, for messages: "Server HOST:PORT (Datenquelle NAME)" or
    // "Datei PATH".
    QString mainPlace() const;
    // Hears each time the main connection is found lost (available = false) and when it is
    // back (true).
    void setConnectionListener(std::function<void(bool available)> listener) {
        m_listener = std::move(listener);
    }
    QSqlDatabase main() const;
    Engine engine() const { return m_engine; }
    // The statements of the main connection's engine.
    SqlDialect dialect() const { return SqlDialect(m_engine); }
    // Description of the last failure of openMain()/openProtocol(), for messages.
    QString lastError() const { return m_lastError; }
    // A note on the last successful openMain() the user should read ("" when none): the
    // database file lies on a network drive.
    QString notice() const { return m_notice; }

    // The very first start of a till: openProtocol() found neither settings (nor their copies)
    // nor a spare protocol database nor any protocol entry.
    bool isFirstStart() const { return m_firstStart; }
    // Tests and tools that prepare a home folder themselves.
    void setFirstStart(bool firstStart) { m_firstStart = firstStart; }

    // Where file systems are looked at (the system by default); the probe must outlive this.
    void setFileSystemProbe(const FileSystemProbe& probe);

    // Direct opening, used by openMain() and by tests and tools. A file that is not an SQLite
    // database, or a database with tables but without those of the till, is refused untouched;
    // without mayCreate so is a missing file or one without tables.
    bool openSqliteFile(const QString& path, bool mayCreate = true);
    bool openOdbc(const QString& dsn, const QString& user, const QString& password);

    // Protocol database data/protokol.posdb: restored from defaultbackup/protokol.posdb when
    // missing; created together with its spare at the very first start (no config.ini yet).
    bool openProtocol();
    QSqlDatabase protocol() const { return m_protocol->connection(); }
    // The last openProtocol() copied the spare over a missing protocol database.
    bool protocolRestored() const { return m_protocol->restored(); }
    // See ProtocolStore::refreshSpare().
    bool refreshProtocolSpare() { return m_protocol->refreshSpare(); }

    // Schema version of the main database (TBL_CONFIG 'version'); "" when missing or on error.
    QString schemaVersion() const;

    // Writes "DBCheckSum" of "GLOBAL" (the database check sum; nothing computes one, so it is
    // written empty) and commits the settings.
    void storeChecksum();

    // Compacts the SQLite database file source into the new file destination, which must not
    // exist. The source is opened read-only and never changed. False with a German description
    // in *error on failure; a partly written destination is removed.
    static bool compactFile(const QString& source, const QString& destination, QString* error);

    QString defaultBusinessPath() const;
    QString trainingPath() const;

    // Tests: every ODBC connection of this object works in this PostgreSQL schema (created
    // when missing), so test cases on one server never see each other's rows.
    void setOdbcSchema(const QString& schema) { m_odbcSchema = schema; }
    QString odbcSchema() const { return m_odbcSchema; }

    // Statements of the main connection prepared once and kept while it is open (the booking's
    // own); dropped when the main connection closes.
    StatementCache& statements() { return m_statements; }

    // Write transaction on the main connection (see SqlDialect::beginWrite).
    bool beginWrite();
    bool commit();
    void rollback();

    // Copies the open SQLite main database into a new file (SqlDialect::snapshot); false for
    // PostgreSQL or when the target exists, with a German description in *error.
    bool snapshotTo(const QString& targetPath, QString* error = nullptr);

private:
    // Starts watching the main connection just opened.
    void watchMain(const QString& place);
    void noteLost();
    void noteBack();
    void rememberFile();
    bool fileChanged() const;

    SettingsStore& m_settings;
    const Clock& m_clock;
    QString m_mainName;
    std::unique_ptr<ProtocolStore> m_protocol;
    Engine m_engine = Engine::SQLite;
    QString m_lastError;
    QString m_notice;
    const FileSystemProbe* m_probe;
    bool m_firstStart = false;
    QString m_odbcSchema;
    QString m_checksum; // the database check sum text; no operation of the till sets it
    StatementCache m_statements;
    bool m_trainingMode = false; // of the last openMain()
    bool m_lost = false;
    quint64 m_losses = 0;
    QString m_place;    // mainPlace()
    QString m_mainPath; // the SQLite file of the main connection
    quint64 m_fileDevice = 0, m_fileInode = 0;
    std::function<void(bool)> m_listener;
};

// RAII write transaction on the main connection: rolls back unless commit() succeeded.
class WriteTransaction {
public:
    explicit WriteTransaction(Database& db) : m_db(db), m_active(db.beginWrite()) {}
    ~WriteTransaction() {
        if (m_active)
            m_db.rollback();
    }
    bool isActive() const { return m_active; }
    bool commit() {
        if (!m_active)
            return false;
        m_active = false;
        return m_db.commit();
    }

private:
    Database& m_db;
    bool m_active;
};
