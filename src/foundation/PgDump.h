#pragma once
#include <QString>
#include <QStringList>

// Backups of the shared PostgreSQL database: pg_dump writes the database a data source names
// in its custom format, which pg_restore reads back. The programs run without a shell, with an
// argument list; the password goes to them only through their environment (PGPASSWORD), never
// on a command line another user could read.
class PgDump {
public:
    struct Target {
        QString dataSource;
        QString host;
        QString port;
        QString database;
        QString user;
        QString password; // in the clear; never logged or shown
        QString schema;   // "" = the whole database (tests dump their own schema only)
    };

    // Server, port, database and user from the data source's entry; false with a German
    // description when the data source is unknown or names no database.
    static bool targetOf(const QString& dataSource, const QString& password, Target* target,
                         QString* error);

    // Writes the dump into the new file dumpFile. False with a German description (pg_dump's
    // own message included) on failure; a partly written file is removed.
    static bool dump(const Target& target, const QString& dumpFile, QString* error);
    // Reads the dump's table of contents (pg_restore --list): a dump that pg_restore cannot
    // read fails.
    static bool checkDump(const QString& dumpFile, QString* error);
    // The arguments of pg_dump for target (no password among them).
    static QStringList dumpArguments(const Target& target, const QString& dumpFile);
    // The command that restores the dump into an empty database (for the user to read).
    static QString restoreCommand(const Target& target, const QString& dumpFileName);

    // The program's path: PATH, else the newest PostgreSQL installation; "" when missing.
    static QString program(const QString& name);
};
