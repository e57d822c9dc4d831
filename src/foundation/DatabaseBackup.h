#pragma once
#include "foundation/PgDump.h"

#include <QDate>
#include <QString>

// Backups of the business database into ZIP archives that are known to restore.
//
// Every archive holds one entry under its bare file name: a consistent copy of the SQLite
// database taken by the engine (never the bytes of a file another register may be writing),
// or a pg_dump custom-format dump of the shared PostgreSQL database. An archive counts only
// once it was read back: the archive's directory is consistent, the entry's bytes match their
// CRC-32 and are exactly those of the copy, which opens and passes PRAGMA integrity_check (a
// dump: pg_restore reads its table of contents). An archive that fails is deleted.
//
// No widgets and no connection of the caller: run() may run on a worker thread.
class DatabaseBackup {
public:
    enum class Content { SqliteDatabase, PgDump };

    struct Request {
        QString backupFolder;  // "DBsavepath"
        QDate date;            // of the archive's name
        bool odbc = false;     // "DBConn" = "ODBC": pg_dump of target
        QString databasePath;  // the SQLite file (absolute)
        PgDump::Target target; // the PostgreSQL database
        QString workFolder;    // where the copy is made and checked (data/)
    };
    enum class Outcome { Done, MissingFolder, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        QString archivePath;
        QString archiveName;
        QString entryName;
        QString error; // German, for the failure message
    };

    // "db_source_" + dd.MM.yyyy + ".zip", else with "_1" ... "_1000" before ".zip": the first
    // name not present in folder; "" when all are taken.
    static QString datedArchiveName(const QString& folder, const QDate& date);

    static Result run(const Request& request);

    // Packs source (named as the entry shall be) into archive and verifies it: source passes
    // its check (integrity_check, or pg_restore's reading) and the archive read back gives
    // exactly source's bytes under source's name. A failure removes the archive.
    static bool packVerified(const QString& source, const QString& archive, Content content,
                             QString* error);
    // Reads archive back as described above; the unpacked copy is made in workFolder and
    // removed again.
    static bool verify(const QString& archive, Content content, const QString& workFolder,
                       QString* error);

    // Unpacks a database archive into a new file in folder (never over an existing file; the
    // archive's base name + ".posdb", "_1" ... when taken) and checks it as above. On success
    // *restoredPath is the new file; on failure nothing is left behind.
    static bool restoreBeside(const QString& archive, const QString& folder, QString* restoredPath,
                              QString* error);

    // "Der angegebene Backup-Speicherort '...' konnte nicht gefunden werden ..."
    static QString missingFolderText(const QString& folder);
};
