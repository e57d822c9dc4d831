#pragma once
#include <QString>

class QSqlDatabase;
class QSqlError;
class QSqlQuery;

// Decides, for a statement or a transaction step that failed, whether the database itself is
// out of reach ("connection lost") or only this statement failed. Every runner of statements
// asks here, so the till tells the two apart in one place.
//
// Out of reach: on PostgreSQL through ODBC the SQLSTATEs of class 08 (connection exceptions)
// and 57P01-57P03 (server shutting down, crashed, not yet accepting connections), the driver's
// own numbers for a lost or unreachable server, and its texts for a closed socket; on SQLite a
// file that cannot be read or written (I/O error, read-only, disk full, cannot be opened, no
// longer a database) or a lock held longer than the busy wait. A connection that is not open
// at all is out of reach too.
namespace ConnectionFault {
// The failed query q (its statement handle carries the driver's diagnostics).
bool isLost(const QSqlQuery& q);
// A failed transaction step (begin, commit, rollback) on db.
bool isLost(const QSqlDatabase& db, const QSqlError& error);

// The parts of the decision, for tests.
bool isLostSqlState(const QString& sqlState);
bool isLostSqliteCode(int code);
bool isLostOdbcNative(int code);
bool isLostText(const QString& text);
} // namespace ConnectionFault
