/*
 * Picks the words and the calls that differ between SQLite and PostgreSQL, decided by the engine
 * stored in the object. Functions that return text touch no connection; those that take one run
 * the text through Sql or a StatementCache, or use the driver's own transaction calls. An empty
 * text or list means that the engine needs no such statement or that a name was refused, so
 * callers must tell these cases apart, as lockTable() does.
 */
#include "foundation/SqlDialect.h"

#include "foundation/ConnectionHealth.h"
#include "foundation/Sql.h"
#include "foundation/StatementCache.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

// Any driver other than QSQLITE counts as PostgreSQL; the connection is not asked which server it
// reaches.
SqlDialect SqlDialect::of(const QSqlDatabase& db) {
    return SqlDialect(db.driverName() == QLatin1String("QSQLITE") ? Engine::SQLite
                                                                  : Engine::PostgreSQL);
}

QString SqlDialect::driverName() const {
    return isSqlite() ? QStringLiteral("QSQLITE") : QStringLiteral("QODBC");
}

// Names cannot be bound as parameters, so the functions that put a table or schema name into their
// text ask this first.
bool SqlDialect::isIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// Without AUTOINCREMENT, SQLite could give the number of a deleted last row to a new one.
QString SqlDialect::keyColumnType() const {
    return isSqlite() ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                      : QStringLiteral("SERIAL PRIMARY KEY");
}

QString SqlDialect::beginWriteStatement() const {
    return isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

namespace {
// Runs a statement without values, through the cache when the caller has one and through
// Sql::exec() otherwise.
bool runPlain(QSqlDatabase& db, StatementCache* cache, const QString& sql) {
    if (cache)
        return cache->exec(db, sql, {}).ok();
    bool ok = false;
    Sql::exec(db, sql, {}, &ok);
    return ok;
}
} // namespace

bool SqlDialect::beginWrite(QSqlDatabase& db, StatementCache* cache) const {
    if (!isSqlite()) {
        // The ODBC driver switches auto-commit off for it.
        if (db.transaction())
            return true;
        // The driver's transaction call bypasses Sql::exec(), so its failure has to be reported
        // here.
        ConnectionHealth::failed(db, db.lastError());
        return false;
    }
    return runPlain(db, cache, beginWriteStatement());
}

bool SqlDialect::commit(QSqlDatabase& db, StatementCache* cache) const {
    if (!isSqlite()) {
        if (db.commit())
            return true;
        // The error is read before the rollback, which could replace it with an error of its own.
        ConnectionHealth::failed(db, db.lastError());
        db.rollback();
        return false;
    }
    const bool ok = runPlain(db, cache, QStringLiteral("COMMIT"));
    // A COMMIT that fails, for instance on a lock, can leave SQLite's transaction open, and the
    // next BEGIN IMMEDIATE would then be refused. The result stays false even when this rollback
    // works.
    if (!ok)
        runPlain(db, cache, QStringLiteral("ROLLBACK"));
    return ok;
}

void SqlDialect::rollback(QSqlDatabase& db, StatementCache* cache) const {
    if (isSqlite())
        runPlain(db, cache, QStringLiteral("ROLLBACK"));
    else
        db.rollback();
}

QString SqlDialect::lockTableStatement(const QString& table) const {
    if (isSqlite() || !isIdentifier(table))
        return QString();
    // EXCLUSIVE mode still lets plain SELECTs of other connections through; writers wait until the
    // transaction ends.
    return QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(table);
}

bool SqlDialect::lockTable(const QSqlDatabase& db, const QString& table, QString* error) const {
    if (isSqlite())
        return true;
    // SQLite has already returned, so an empty statement can only mean that the name was refused.
    const QString statement = lockTableStatement(table);
    if (statement.isEmpty()) {
        if (error)
            *error = QStringLiteral("Ungültiger Tabellenname '%1'.").arg(table);
        return false;
    }
    bool ok = false;
    QSqlQuery q = Sql::exec(db, statement, {}, &ok);
    if (!ok && error)
        *error = Sql::errorText(q);
    return ok;
}

QString SqlDialect::tableCountStatement() const {
    return isSqlite() ? QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'table' "
                                       "AND lower(name) = lower(?)")
                      : QStringLiteral("SELECT Count(*) FROM information_schema.tables WHERE "
                                       "table_schema = current_schema() AND "
                                       "lower(table_name) = lower(?)");
}

QString SqlDialect::indexCountStatement() const {
    return isSqlite() ? QStringLiteral("SELECT Count(*) FROM sqlite_master WHERE type = 'index' "
                                       "AND lower(name) = lower(?)")
                      : QStringLiteral("SELECT Count(*) FROM pg_indexes WHERE "
                                       "schemaname = current_schema() AND "
                                       "lower(indexname) = lower(?)");
}

QString SqlDialect::columnNamesStatement() const {
    return isSqlite() ? QStringLiteral("SELECT name FROM pragma_table_info(?)")
                      : QStringLiteral("SELECT column_name FROM information_schema.columns WHERE "
                                       "table_schema = current_schema() AND "
                                       "lower(table_name) = lower(?)");
}

bool SqlDialect::hasTable(const QSqlDatabase& db, const QString& table) const {
    // Asked of the catalogue: a probing SELECT on a missing table would fill every log with
    // driver warnings.
    return Sql::scalar(db, tableCountStatement(), {table}, 0).toInt() > 0;
}

// A failed look-up gives the fallback 0 and so reads as "no such index"; hasTable() behaves the
// same way.
bool SqlDialect::hasIndex(const QSqlDatabase& db, const QString& index) const {
    return Sql::scalar(db, indexCountStatement(), {index}, 0).toInt() > 0;
}

QStringList SqlDialect::columnNames(const QSqlDatabase& db, const QString& table) const {
    QStringList names;
    bool ok = false;
    QSqlQuery q = Sql::exec(db, columnNamesStatement(), {table}, &ok);
    // Names are lowered here so that callers can compare them with lower-case literals whatever
    // case the catalogue keeps.
    while (ok && q.next())
        names << q.value(0).toString().toLower();
    return names;
}

// The order matters: the schema must exist before the session works in it. Afterwards
// current_schema() in the catalogue look-ups means this schema, so tables of the same name
// elsewhere are not counted.
QStringList SqlDialect::useSchemaStatements(const QString& schema) const {
    if (isSqlite() || !isIdentifier(schema))
        return {};
    return {QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema,
            QStringLiteral("SET search_path TO ") + schema};
}

QStringList SqlDialect::sessionStatements() const {
    if (isSqlite())
        return {};
    // Starting the workers of a parallel plan costs tens of milliseconds on a small server,
    // more than the till's everyday reads (a day, an operator's open receipts) take in one
    // process on a year's tables; only reads of weeks and months are worth it.
    return {QStringLiteral("SET parallel_setup_cost TO 10000")};
}

QString SqlDialect::snapshotStatement() const {
    return isSqlite() ? QStringLiteral("VACUUM INTO ?") : QString();
}

bool SqlDialect::snapshot(const QSqlDatabase& db, const QString& targetPath, QString* error) const {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!canSnapshot())
        return fail(QStringLiteral("Eine PostgreSQL-Datenbank wird mit den Werkzeugen des "
                                   "Datenbank-Servers gesichert, nicht von der Kasse."));
    // Checked first because VACUUM INTO refuses only a file that has content; an existing empty
    // file would be filled without complaint.
    if (QFileInfo::exists(targetPath))
        return fail(QStringLiteral("Die Datei '%1' gibt es schon.").arg(targetPath));
    bool ok = false;
    QSqlQuery q = Sql::exec(db, snapshotStatement(), {targetPath}, &ok);
    if (!ok)
        return fail(QStringLiteral("Die Datenbank kann nicht nach '%1' kopiert werden: %2")
                        .arg(targetPath, Sql::errorText(q)));
    return true;
}

// The two texts are run differently: SQLite's needs the target path as its bound value,
// PostgreSQL's takes none. compactInPlace() therefore turns SQLite away before it runs this.
QString SqlDialect::compactStatement() const {
    return isSqlite() ? QStringLiteral("VACUUM INTO ?") : QStringLiteral("VACUUM");
}

bool SqlDialect::compactInPlace(const QSqlDatabase& db, QString* error) const {
    if (isSqlite()) {
        if (error)
            *error = QStringLiteral("Eine SQLite-Datenbank wird in eine neue Datei komprimiert.");
        return false;
    }
    bool ok = false;
    QSqlQuery q = Sql::exec(db, compactStatement(), {}, &ok);
    if (!ok && error)
        *error = QStringLiteral("Die Datenbank kann nicht komprimiert werden: %1")
                     .arg(Sql::errorText(q));
    return ok;
}

// PostgreSQL refuses VACUUM inside a transaction block, so this must be run outside beginWrite()
// and commit().
QString SqlDialect::analyzeStatement() const {
    return isSqlite() ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE");
}
