#pragma once
#include "foundation/SqlDialect.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Making and upgrading the business database and the protocol database (their layout is
// SchemaDefinition::business() and ::protocol()).
namespace Schema {
// The data version of the business database (TBL_CONFIG 'version'), which the update file
// of the back office compares against; it is not the layout version.
inline const QString kVersion = QStringLiteral("4.5.12");

// CREATE TABLE statements of the current business tables for the engine.
QStringList businessTables(Engine engine);
QStringList protocolTables(Engine engine);

// True when the business tables exist (TBL_CONFIG is there).
bool hasBusinessSchema(const QSqlDatabase& db);
// A database without the business tables gets all of them and the first-start data; one
// that has them is upgraded to the current layout (SchemaUpgrade). Runs in one transaction;
// false when anything failed (nothing is then left half made), with a description in *error.
bool createBusiness(QSqlDatabase& db, QString* error = nullptr);
bool createProtocol(QSqlDatabase& db);
} // namespace Schema
