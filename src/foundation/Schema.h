#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The tables of the business database and of the protocol database, in one portable dialect.
// Dates are stored as text "yyyy-mm-dd hh:nn:ss" (sorted and compared as text on every
// engine), flags as integers, money as double precision.
namespace Schema {
enum class Engine { SQLite, PostgreSQL };

inline const QString kVersion = QStringLiteral("4.5.12");

// CREATE TABLE statements of the business database for the engine.
QStringList businessTables(Engine engine);
QStringList protocolTables(Engine engine);

// True when the business tables exist (TBL_CONFIG is there).
bool hasBusinessSchema(const QSqlDatabase& db);
// Creates every missing business table and, when TBL_CONFIG was new, the first-start data.
// Runs in one transaction; false when anything failed (nothing is then left half made).
bool createBusiness(QSqlDatabase& db, Engine engine);
bool createProtocol(QSqlDatabase& db, Engine engine);
} // namespace Schema
