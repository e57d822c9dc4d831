#pragma once
#include "foundation/SqlDialect.h"

#include <QString>

class HomeFolder;
class SettingsStore;

// Where the business database is, as "GLOBAL" of config.ini says: an SQLite file ("DBPath",
// relative to the home folder; data/db_source.posdb when empty) or, when "DBConn" is set, the
// ODBC data source "DBODBCName" of the shared PostgreSQL database, signed on as "DBODBCUser"
// (empty: the user the data source names) with the password "DBODBCPass" (stored enciphered
// with the database key). "DBPass" stays in the settings, but SQLite files carry no password.
class ConnectionSettings {
public:
    static ConnectionSettings read(SettingsStore& settings);
    // Writes the values back (the password enciphered) and commits the settings.
    bool write(SettingsStore& settings) const;

    Engine engine() const { return useOdbc ? Engine::PostgreSQL : Engine::SQLite; }
    // The SQLite file as an absolute path.
    QString resolvedPath(const HomeFolder& home) const;
    // A database path as stored or chosen: an absolute path to a file that exists
    // (a file chosen anywhere) stays as it is; the stored forms ("\data\x") are below the
    // home folder.
    static QString resolve(const HomeFolder& home, const QString& path);
    static QString defaultPath() { return QStringLiteral("data/db_source.posdb"); }

    bool useOdbc = false;
    QString dataSource;
    QString user;     // "" = the data source's own user
    QString password; // in the clear; never written to a log
    QString path;     // as written in the settings
};
