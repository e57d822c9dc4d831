#pragma once
#include <QString>
#include <QStringList>

class SystemLibrary;

// The ODBC data sources unixODBC knows (the user's odbc.ini, then the system's; ODBCINI and
// ODBCSYSINI move them) and what a PostgreSQL data source's entry says about its server.
class OdbcDataSources {
public:
    struct Entry {
        QString host;     // "Servername" (or "Server", "Host"); "" = the local socket
        QString port;     // "Port"; "" = the default
        QString database; // "Database"
        QString user;     // "Username" (or "UID", "User")
        bool found = false;
    };

    // Names of the data sources, in the order unixODBC lists them, each once.
    static QStringList names();
    static Entry entry(const QString& dataSource);
    // unixODBC's driver manager (libodbc), opened when first needed.
    static SystemLibrary& driverManager();
};
