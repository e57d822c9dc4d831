#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The database engines the till runs on: SQLite files, or PostgreSQL reached through an ODBC
// data source.
class StatementCache;

enum class Engine { SQLite, PostgreSQL };

// Every statement that differs between the engines, in one place. The rest of the till writes
// portable SQL; where an engine needs its own words (keys, locks, catalogue look-ups, copies
// of the database) it asks the dialect.
//
// Statements come as text for the tests and for tools; the functions that take a connection
// run them and say whether they worked. Table, column and index names are checked identifiers
// (letters, digits, underscores), never user input pasted into SQL.
class SqlDialect {
public:
    explicit SqlDialect(Engine engine) : m_engine(engine) {}
    // The dialect of an open connection, by its Qt driver.
    static SqlDialect of(const QSqlDatabase& db);

    Engine engine() const { return m_engine; }
    bool isSqlite() const { return m_engine == Engine::SQLite; }
    // The Qt driver that opens a connection of this engine.
    QString driverName() const;

    // True for a plain identifier (letters, digits and underscores, not starting with a digit).
    static bool isIdentifier(const QString& name);

    // Column type of a generated key: an ever-growing integer that is never handed out twice.
    QString keyColumnType() const;

    // Write transactions. SQLite takes the database's write lock at the start (BEGIN IMMEDIATE),
    // so registers sharing a file queue instead of failing when a reader upgrades to a writer;
    // PostgreSQL uses the driver's transaction. commit() rolls back when it fails. With a
    // cache, SQLite's statements stay prepared (they run around every booking).
    QString beginWriteStatement() const;
    bool beginWrite(QSqlDatabase& db, StatementCache* cache = nullptr) const;
    bool commit(QSqlDatabase& db, StatementCache* cache = nullptr) const;
    void rollback(QSqlDatabase& db, StatementCache* cache = nullptr) const;

    // Inside a write transaction: keeps every other writer of table out until the transaction
    // ends, also when the table has no row to lock yet (the first receipt number). SQLite's
    // write transaction already holds the whole database: no statement ("").
    QString lockTableStatement(const QString& table) const;
    bool lockTable(const QSqlDatabase& db, const QString& table, QString* error = nullptr) const;

    // Catalogue look-ups in the connection's own schema; names compared without case.
    // Each statement takes the name as its one bound value and gives a count (table, index)
    // or the column names.
    QString tableCountStatement() const;
    QString indexCountStatement() const;
    QString columnNamesStatement() const;
    bool hasTable(const QSqlDatabase& db, const QString& table) const;
    bool hasIndex(const QSqlDatabase& db, const QString& index) const;
    // Lower-case column names of table; empty when it is missing or the look-up fails.
    QStringList columnNames(const QSqlDatabase& db, const QString& table) const;

    // Statements that make the connection work in schema (created when missing); PostgreSQL
    // only ({} for SQLite, whose file is its schema). {} for a name that is no identifier.
    QStringList useSchemaStatements(const QString& schema) const;
    // What every new connection to the server sets for its session (none for SQLite).
    QStringList sessionStatements() const;

    // A consistent copy of the whole open database in a new file (the write-ahead log
    // included) while others keep working: SQLite VACUUM INTO with the path bound. PostgreSQL
    // has no file copy from a connection (its backups are the server's): "".
    bool canSnapshot() const { return isSqlite(); }
    QString snapshotStatement() const;
    // Copies the database of db into targetPath, which must not exist. False with a German
    // description in *error when the engine cannot or the copy failed.
    bool snapshot(const QSqlDatabase& db, const QString& targetPath,
                  QString* error = nullptr) const;

    // Gives the space of deleted rows back. SQLite compacts into a new file (the snapshot
    // statement, see Database::compactFile); PostgreSQL compacts in place on the connection
    // (VACUUM, outside any transaction).
    QString compactStatement() const;
    // PostgreSQL: compacts the connection's tables in place. SQLite: false with a note; its
    // files are compacted into a copy by Database::compactFile.
    bool compactInPlace(const QSqlDatabase& db, QString* error = nullptr) const;

    // Brings the planner's statistics up to date after large changes.
    QString analyzeStatement() const;

private:
    Engine m_engine;
};
