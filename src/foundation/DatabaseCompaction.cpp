#include "foundation/DatabaseCompaction.h"

#include "foundation/Database.h"
#include "foundation/SqliteFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString beside(const QString& path, const QString& prefix) {
    const QFileInfo f(path);
    return f.dir().filePath(prefix + f.fileName());
}
} // namespace

QString DatabaseCompaction::temporaryPath(const QString& databasePath) {
    return beside(databasePath, QStringLiteral("~tmp_"));
}

QString DatabaseCompaction::oldPath(const QString& databasePath) {
    return beside(databasePath, QStringLiteral("old_"));
}

bool DatabaseCompaction::compact(const QString& databasePath, QString* error) {
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    const QString temporary = temporaryPath(databasePath);
    const QString old = oldPath(databasePath);
    if (!SqliteFileCheck::checkFile(databasePath, false, error))
        return false;
    // A write-ahead log with content means a connection (another register) still works on the
    // file: after the rename it would be applied to the compacted file and break it.
    const QFileInfo wal(databasePath + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0)
        return fail(QStringLiteral("Die Datenbank '%1' wird noch benutzt (an einer anderen "
                                   "Kasse?). Bitte schließen Sie sie dort und versuchen Sie es "
                                   "erneut.")
                        .arg(databasePath));
    QFile::remove(temporary);
    QString why;
    if (!Database::compactFile(databasePath, temporary, &why) ||
        !SqliteFileCheck::checkFile(temporary, true, &why)) {
        QFile::remove(temporary);
        return fail(why);
    }
    if (QFileInfo::exists(old) && !QFile::remove(old)) {
        QFile::remove(temporary);
        return fail(QStringLiteral("Die alte Kopie '%1' kann nicht gelöscht werden.").arg(old));
    }
    if (!QFile::rename(databasePath, old)) {
        QFile::remove(temporary);
        return fail(
            QStringLiteral("Die Datenbank '%1' kann nicht umbenannt werden.").arg(databasePath));
    }
    if (!QFile::rename(temporary, databasePath)) {
        // Put the database back where it was.
        QFile::rename(old, databasePath);
        QFile::remove(temporary);
        return fail(QStringLiteral("Die komprimierte Datenbank kann nicht nach '%1' umbenannt "
                                   "werden.")
                        .arg(databasePath));
    }
    // An empty write-ahead log and its index belong to the old file.
    QFile::remove(databasePath + QStringLiteral("-wal"));
    QFile::remove(databasePath + QStringLiteral("-shm"));
    return true;
}
