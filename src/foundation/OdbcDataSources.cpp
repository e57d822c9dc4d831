/*
 * Lists the ODBC data sources and reads the connection details of one of them, calling unixODBC
 * through function pointers looked up at run time. Listing and reading both get these pointers
 * from one table, which exists either complete or not at all. The lookup of an entry first goes
 * through the listing, so a name that isn't listed gives an entry with found false.
 */
#include "foundation/OdbcDataSources.h"

#include "foundation/SystemLibrary.h"

#include <odbcinst.h>
#include <optional>
#include <sql.h>
#include <sqlext.h>

namespace {
// unixODBC is opened when the data sources are first listed (SystemLibrary): a till on its own
// database file never needs it, and the ODBC driver of Qt brings it along itself.
struct Odbc {
    // decltype only takes the signatures from the headers; the functions themselves are not
    // referenced here, so the calls go through whatever openOdbc() resolved.
    decltype(&SQLAllocHandle) allocHandle = nullptr;
    decltype(&SQLSetEnvAttr) setEnvAttr = nullptr;
    decltype(&SQLDataSources) dataSources = nullptr;
    decltype(&SQLFreeHandle) freeHandle = nullptr;
    decltype(&SQLGetPrivateProfileString) profileString = nullptr;
};

std::optional<Odbc> openOdbc() {
    SystemLibrary& odbc = OdbcDataSources::driverManager();
    // Static because the pointers put into o are used long after this function has returned.
    static SystemLibrary odbcinst(QStringLiteral("odbcinst"), 2, QStringLiteral("libodbcinst2"));
    Odbc o;
    if (!odbc.resolve(o.allocHandle, "SQLAllocHandle") ||
        !odbc.resolve(o.setEnvAttr, "SQLSetEnvAttr") ||
        !odbc.resolve(o.dataSources, "SQLDataSources") ||
        !odbc.resolve(o.freeHandle, "SQLFreeHandle")) {
        qWarning("%s", qPrintable(odbc.missingText()));
        return std::nullopt;
    }
    if (!odbcinst.resolve(o.profileString, "SQLGetPrivateProfileString")) {
        qWarning("%s", qPrintable(odbcinst.missingText()));
        return std::nullopt;
    }
    return o;
}

// Null without unixODBC: then no data source is listed.
const Odbc* odbcApi() {
    return openedOnce<Odbc, openOdbc>();
}

// The first key with a non-empty value wins, so the order of keys is their priority: with
// Servername absent and Server=db1, the host is db1.
QString profileValue(const Odbc& api, const QByteArray& section, const QStringList& keys) {
    for (const QString& key : keys) {
        char buffer[1024] = {};
        const QByteArray k = key.toUtf8();
        const int n = api.profileString(section.constData(), k.constData(), "", buffer,
                                        int(sizeof buffer), "odbc.ini");
        if (n > 0 && buffer[0] != '\0')
            return QString::fromUtf8(buffer).trimmed();
    }
    return QString();
}
} // namespace

SystemLibrary& OdbcDataSources::driverManager() {
    static SystemLibrary library(QStringLiteral("odbc"), 2, QStringLiteral("libodbc2"));
    return library;
}

QStringList OdbcDataSources::names() {
    QStringList result;
    const Odbc* api = odbcApi();
    SQLHENV env = SQL_NULL_HENV;
    if (!api || !SQL_SUCCEEDED(api->allocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return result;
    // Must come before the listing, which the driver manager refuses on an environment without a
    // declared version. The number itself travels in the pointer argument.
    api->setEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR description[512] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // A description cut to its buffer still counts as success, so a long one doesn't end the list.
    while (SQL_SUCCEEDED(api->dataSources(env, direction, name, SQLSMALLINT(sizeof name),
                                          &nameLength, description, SQLSMALLINT(sizeof description),
                                          &descriptionLength))) {
        const QString dsn = QString::fromUtf8(reinterpret_cast<const char*>(name)).trimmed();
        if (!dsn.isEmpty() && !result.contains(dsn))
            result << dsn;
        // Without this switch each round would fetch the first source again and the loop would not
        // end.
        direction = SQL_FETCH_NEXT;
    }
    api->freeHandle(SQL_HANDLE_ENV, env);
    return result;
}

OdbcDataSources::Entry OdbcDataSources::entry(const QString& dataSource) {
    Entry e;
    // The comparison is case-sensitive. Passing it also proves that odbcApi() is not null, which
    // the dereference below relies on.
    if (dataSource.trimmed().isEmpty() || !names().contains(dataSource.trimmed()))
        return e;
    const QByteArray section = dataSource.trimmed().toUtf8();
    const Odbc& api = *odbcApi(); // names() listed it
    // Set apart from the values, so a listed source with no Servername, Server or Host differs
    // from an unknown one.
    e.found = true;
    e.host = profileValue(
        api, section,
        {QStringLiteral("Servername"), QStringLiteral("Server"), QStringLiteral("Host")});
    e.port = profileValue(api, section, {QStringLiteral("Port")});
    e.database = profileValue(api, section, {QStringLiteral("Database")});
    e.user = profileValue(
        api, section, {QStringLiteral("Username"), QStringLiteral("UID"), QStringLiteral("User")});
    return e;
}
