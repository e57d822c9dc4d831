#include "foundation/FileUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

bool FileUtil::fileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

bool FileUtil::readWholeFile(const QString& path, QByteArray* bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool FileUtil::isWriteProtected(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !(info.permissions() & QFileDevice::WriteOwner);
}

namespace {
// Marks the temporary files of writeFileAtomically: "config.ini.leergut-tmp-AbCdEf".
const QLatin1String kTemporaryMark(".leergut-tmp-");
} // namespace

bool FileUtil::writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A file marked read-only stays as it is, as it would on the shop's old system; the rename
    // below would otherwise replace it regardless of its permissions.
    if (path.isEmpty() || isWriteProtected(path))
        return false;
    // Beside the target, under a name that says whose it is: a program ended while writing
    // leaves it behind, and the next start removes it (removeStrayTemporaries).
    QTemporaryFile f(path + kTemporaryMark + QStringLiteral("XXXXXX"));
    if (!f.open())
        return false;
    if (f.write(bytes) != bytes.size() || !f.flush() || ::fsync(f.handle()) != 0)
        return false;
    const QFileDevice::Permissions keep = QFileInfo::exists(path)
                                              ? QFile::permissions(path)
                                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QString temporary = f.fileName();
    f.setPermissions(keep);
    f.close();
    // rename(2) replaces the target in one step: readers see the old file or the new one.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return false; // the temporary file goes with f
    f.setAutoRemove(false);
    return true;
}

int FileUtil::removeStrayTemporaries(const QString& folder, const QDateTime& before) {
    static const QRegularExpression ours(QStringLiteral("^.+") +
                                         QRegularExpression::escape(kTemporaryMark) +
                                         QStringLiteral("[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& e : entries)
        if (ours.match(e.fileName()).hasMatch() && e.lastModified() < before &&
            QFile::remove(e.absoluteFilePath()))
            ++removed;
    return removed;
}

bool FileUtil::copyWholeFile(const QString& source, const QString& target) {
    QByteArray bytes;
    if (!fileExists(source) || !readWholeFile(source, &bytes))
        return false;
    return writeFileAtomically(target, bytes);
}
