#include "foundation/ConnectionFault.h"

#include "foundation/OdbcDataSources.h"
#include "foundation/SystemLibrary.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

namespace {
// Asked only on connections of Qt's ODBC driver, which has loaded unixODBC already.
using DiagnosticRecord = decltype(&SQLGetDiagRec);
DiagnosticRecord diagnosticRecord() {
    static const DiagnosticRecord function = [] {
        DiagnosticRecord f = nullptr;
        OdbcDataSources::driverManager().resolve(f, "SQLGetDiagRec");
        return f;
    }();
    return function;
}

// The SQLSTATEs of the diagnostic records on an ODBC handle. The records stay on the handle
// until its next call, so they can be read after Qt has turned them into a QSqlError (which
// keeps only the driver's native numbers).
QStringList sqlStates(SQLSMALLINT handleType, const QVariant& handle) {
    QStringList states;
    if (!handle.isValid() || handle.metaType().sizeOf() != int(sizeof(SQLHANDLE)))
        return states;
    const SQLHANDLE h = *static_cast<const SQLHANDLE*>(handle.constData());
    const DiagnosticRecord diagnostics = diagnosticRecord();
    if (!h || !diagnostics)
        return states;
    for (SQLSMALLINT record = 1; record <= 8; ++record) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {0};
        SQLINTEGER native = 0;
        SQLCHAR text[16];
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(diagnostics(handleType, h, record, state, &native, text,
                                       SQLSMALLINT(sizeof text), &length)))
            break;
        states << QString::fromLatin1(reinterpret_cast<const char*>(state));
    }
    return states;
}

bool anyLostState(const QStringList& states) {
    for (const QString& s : states)
        if (ConnectionFault::isLostSqlState(s))
            return true;
    return false;
}

// The decision from the driver, its error and (ODBC) the handle whose diagnostics tell more.
bool decide(const QSqlDriver* driver, const QSqlError& error, SQLSMALLINT handleType,
            const QVariant& handle) {
    if (!driver || !driver->isOpen())
        return true;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (driver->dbmsType() == QSqlDriver::SQLite)
        return numeric && ConnectionFault::isLostSqliteCode(code);
    return (numeric && ConnectionFault::isLostOdbcNative(code)) ||
           ConnectionFault::isLostText(error.databaseText()) ||
           ConnectionFault::isLostText(error.driverText()) ||
           anyLostState(sqlStates(handleType, handle)) ||
           anyLostState(sqlStates(SQL_HANDLE_DBC, driver->handle()));
}
} // namespace

bool ConnectionFault::isLostSqlState(const QString& sqlState) {
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01") ||
           sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03");
}

bool ConnectionFault::isLostSqliteCode(int code) {
    // Primary result codes: the low byte of an extended code.
    switch (code & 0xff) {
    case 5:  // SQLITE_BUSY: still locked after the busy wait
    case 8:  // SQLITE_READONLY
    case 10: // SQLITE_IOERR
    case 13: // SQLITE_FULL
    case 14: // SQLITE_CANTOPEN
    case 26: // SQLITE_NOTADB: the file was replaced
        return true;
    default:
        return false;
    }
}

bool ConnectionFault::isLostOdbcNative(int code) {
    // psqlODBC's numbers: statements that lost their connection (34 no response, 35
    // communication error) and connection errors (101 server not reached, 104 could not send,
    // 107 no response, 108 the server ended the session, 109 could not receive, 113
    // communication error).
    switch (code) {
    case 34:
    case 35:
    case 101:
    case 104:
    case 107:
    case 108:
    case 109:
    case 113:
        return true;
    default:
        return false;
    }
}

bool ConnectionFault::isLostText(const QString& text) {
    static const char* const kMarks[] = {"server closed the connection",
                                         "connection has been lost",
                                         "connection lost",
                                         "terminating connection",
                                         "no connection to the server",
                                         "could not send data to server",
                                         "could not receive data from server",
                                         "connection refused",
                                         "the database system is shutting down",
                                         "the database system is starting up",
                                         "the database system is in recovery mode"};
    for (const char* mark : kMarks)
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

bool ConnectionFault::isLost(const QSqlQuery& q) {
    const QSqlResult* result = q.result();
    return decide(q.driver(), q.lastError(), SQL_HANDLE_STMT,
                  result ? result->handle() : QVariant());
}

bool ConnectionFault::isLost(const QSqlDatabase& db, const QSqlError& error) {
    return decide(db.driver(), error, SQL_HANDLE_DBC, QVariant());
}
