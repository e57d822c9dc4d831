/*
 * Creates the business and protocol databases from their SchemaDefinition, and hands a business
 * database that already has its tables to SchemaUpgrade. A new business database gets its layout,
 * its first-start data and its version number in one write transaction, so a failed step takes the
 * others back with it.
 */
#include "foundation/Schema.h"

#include "foundation/FirstStartData.h"
#include "foundation/SchemaDefinition.h"
#include "foundation/SchemaUpgrade.h"
#include "foundation/Sql.h"

#include <QSqlError>

QStringList Schema::businessTables(Engine engine) {
    const SchemaDefinition& d = SchemaDefinition::business();
    const SqlDialect dialect(engine);
    QStringList out;
    // Gives the tables only; indexes and routines are left out, unlike in protocolTables.
    for (const SchemaTable& t : d.tables())
        out << SchemaDefinition::createTableSql(dialect, t, d.version());
    return out;
}

QStringList Schema::protocolTables(Engine engine) {
    return SchemaDefinition::protocol().createStatements(SqlDialect(engine));
}

bool Schema::hasBusinessSchema(const QSqlDatabase& db) {
    return SqlDialect::of(db).hasTable(db, QStringLiteral("TBL_CONFIG"));
}

bool Schema::createBusiness(QSqlDatabase& db, QString* error) {
    const SchemaDefinition& definition = SchemaDefinition::business();
    SchemaUpgrade upgrade(db, definition);
    // Returns before beginWrite, so the upgrade does not start inside a transaction opened here.
    if (hasBusinessSchema(db))
        return upgrade.run(error);
    const SqlDialect dialect = SqlDialect::of(db);
    if (!dialect.beginWrite(db)) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    bool ok = Sql::execAll(db, definition.createStatements(dialect));
    if (!ok && error)
        *error = db.lastError().text();
    // The order matters: the data needs the tables, and the version is stored only after both have
    // succeeded.
    ok = ok && FirstStartData::insert(db) && upgrade.storeVersion(definition.version(), error);
    if (!ok) {
        dialect.rollback(db);
        return false;
    }
    return dialect.commit(db);
}

bool Schema::createProtocol(QSqlDatabase& db) {
    return Sql::execAll(db, SchemaDefinition::protocol().createStatements(SqlDialect::of(db)));
}
