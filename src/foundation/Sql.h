#pragma once
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Statements of the till: every value is a bound parameter ("?" placeholders), never text
// pasted into the statement.
namespace Sql {
using Columns = QList<QPair<QString, QVariant>>;

// Prepares and runs the statement with the values bound in order. *ok (when given) tells
// whether it ran; the query is returned positioned before the first row.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {},
               bool* ok = nullptr);
// Runs statements without values one after the other; stops at the first that fails (false).
bool execAll(const QSqlDatabase& db, const QStringList& statements);
// First column of the first row, or fallback when there is no row or the statement fails.
QVariant scalar(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {},
                const QVariant& fallback = {});
// INSERT INTO table (columns...) VALUES (?...) RETURNING keyColumn; the new key, or -1.
qint64 insert(const QSqlDatabase& db, const QString& table, const Columns& columns,
              const QString& keyColumn = QStringLiteral("ID"));
// INSERT without a generated key; true when it ran.
bool insertRow(const QSqlDatabase& db, const QString& table, const Columns& columns);
// The text of the last error of a query, for messages.
QString errorText(const QSqlQuery& q);

// A connection name of its own for each connection the till opens ("main-3", "protocol-4").
QString newConnectionName(const char* kind);
// Closes and removes the named connection (when there is one) and clears name.
void removeConnection(QString& name);
} // namespace Sql
