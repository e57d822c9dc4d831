#pragma once
#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// Where the runners of statements (Sql, StatementCache, the transaction steps of SqlDialect)
// report a failure. When ConnectionFault says the database is out of reach, the watcher of that
// connection hears of it at once, on the thread that ran the statement; connections nobody
// watches (copies, checks, the backup's own) are left alone.
namespace ConnectionHealth {
using Watcher = std::function<void()>;

// The statement q, run on db, failed.
void failed(const QSqlDatabase& db, const QSqlQuery& q);
// A transaction step (begin, commit, rollback) on db failed with error.
void failed(const QSqlDatabase& db, const QSqlError& error);

// Only one watcher per connection; watch() replaces an earlier one.
void watch(const QString& connectionName, Watcher watcher);
void unwatch(const QString& connectionName);
} // namespace ConnectionHealth
