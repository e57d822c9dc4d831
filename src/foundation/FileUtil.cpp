#include "foundation/FileUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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

bool FileUtil::writeFileAtomically(const QString& path, const QByteArray& bytes) {
    // A file marked read-only stays as it is, as it would on the shop's old system; the rename
    // below would otherwise replace it regardless of its permissions.
    if (path.isEmpty() || isWriteProtected(path))
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

bool FileUtil::copyWholeFile(const QString& source, const QString& target) {
    QByteArray bytes;
    if (!fileExists(source) || !readWholeFile(source, &bytes))
        return false;
    return writeFileAtomically(target, bytes);
}
