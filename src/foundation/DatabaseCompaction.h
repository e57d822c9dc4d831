#pragma once
#include <QString>

// "Datenbank komprimieren" for an SQLite file: the engine copies the database into
// "~tmp_" + name in the same folder, leaving out the space of deleted rows; only once that copy
// passed its integrity check is the file renamed to "old_" + name (an older "old_" file is
// deleted) and the copy takes the file's name. Any failure removes the temporary copy and
// leaves the files as they were. The caller closes its own connection to the file first.
class DatabaseCompaction {
public:
    static bool compact(const QString& databasePath, QString* error);
    static QString temporaryPath(const QString& databasePath);
    static QString oldPath(const QString& databasePath);
};
