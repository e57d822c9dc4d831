/*
 * Lists a backup folder's database files and archives by name, with size and date prepared for
 * display.
 */
#include "foundation/BackupFolderList.h"

#include <QDir>
#include <QFileInfo>

qint64 BackupFolderList::kilobytes(qint64 bytes) {
    if (bytes <= 0)
        return 0;
    qint64 whole = bytes / 1000;
    const qint64 rest = bytes % 1000;
    // Ties go to the even number: 1500 bytes give 2, and 2500 also give 2, while 2501 give 3.
    if (rest > 500 || (rest == 500 && whole % 2 == 1))
        ++whole;
    return whole;
}

QString BackupFolderList::dateText(const QDateTime& when) {
    return when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QList<BackupFolderList::Row> BackupFolderList::read(const QString& folder) {
    QList<Row> rows;
    // QDir takes an empty path as the current directory, which would list unrelated files.
    if (folder.trimmed().isEmpty())
        return rows;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(
        {QStringLiteral("*.mdb"), QStringLiteral("*.posdb"), QStringLiteral("*.zip")},
        QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        const QDateTime born = f.birthTime();
        rows.append(
            Row{f.fileName(), kilobytes(f.size()), born.isValid() ? born : f.lastModified()});
    }
    return rows;
}
