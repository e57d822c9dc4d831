#pragma once
#include <QSqlDatabase>
#include <QString>

// Operator sign-on codes are never stored in the clear. TBL_PERSONAL.Password holds a slow
// salted hash (PBKDF2-SHA256) under one salt per database (TBL_CONFIG "CodeSalt"), so the
// till can still find the operator by the typed code and check codes for uniqueness.
namespace OperatorCode {
inline constexpr int kIterations = 20000;
// The database's salt; created (random) when missing.
QByteArray salt(const QSqlDatabase& db);
QString hash(const QString& code, const QByteArray& salt);
// hash(code, salt(db)).
QString hashFor(const QSqlDatabase& db, const QString& code);
} // namespace OperatorCode
