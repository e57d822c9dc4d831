/*
 * Lists the data sources through the ODBC driver manager and reads single keys of an entry from
 * odbc.ini. entry() first looks for the trimmed name in names() and only then asks profileValue()
 * for each field, so an unknown name returns with found still false and empty fields.
 */
#include "foundation/OdbcDataSources.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

namespace {
QString profileValue(const QByteArray& section, const QStringList& keys) {
    // Keys are alternatives in order of preference: the first with a non-empty value wins, so
    // "Servername" beats "Host" when both are set. A missing key yields the empty default and the
    // next one is tried.
    for (const QString& key : keys) {
        char buffer[1024] = {};
        const QByteArray k = key.toUtf8();
        const int n = SQLGetPrivateProfileString(section.constData(), k.constData(), "", buffer,
                                                 int(sizeof buffer), "odbc.ini");
        if (n > 0 && buffer[0] != '\0')
            return QString::fromUtf8(buffer).trimmed();
    }
    return QString();
}
} // namespace

QStringList OdbcDataSources::names() {
    QStringList result;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return result;
    // The ODBC version must be set before the environment is used; the driver manager refuses
    // SQLDataSources otherwise.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR description[512] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Success with info also counts as success, so a description too long for its buffer does not
    // end the list. The loop stops at the end of the data or on an error, keeping the names found
    // so far.
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, name, SQLSMALLINT(sizeof name), &nameLength,
                                        description, SQLSMALLINT(sizeof description),
                                        &descriptionLength))) {
        const QString dsn = QString::fromUtf8(reinterpret_cast<const char*>(name)).trimmed();
        if (!dsn.isEmpty() && !result.contains(dsn))
            result << dsn;
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return result;
}

OdbcDataSources::Entry OdbcDataSources::entry(const QString& dataSource) {
    Entry e;
    // The comparison is case-sensitive, so the name must be spelled as the driver manager lists
    // it.
    if (dataSource.trimmed().isEmpty() || !names().contains(dataSource.trimmed()))
        return e;
    const QByteArray section = dataSource.trimmed().toUtf8();
    e.found = true;
    e.host = profileValue(
        section, {QStringLiteral("Servername"), QStringLiteral("Server"), QStringLiteral("Host")});
    e.port = profileValue(section, {QStringLiteral("Port")});
    e.database = profileValue(section, {QStringLiteral("Database")});
    e.user = profileValue(
        section, {QStringLiteral("Username"), QStringLiteral("UID"), QStringLiteral("User")});
    return e;
}
