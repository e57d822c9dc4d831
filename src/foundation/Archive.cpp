#include "foundation/Archive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

bool Archive::packFile(const QString& sourcePath, const QString& archivePath) {
    const QFileInfo source(sourcePath);
    if (!source.isFile() || archivePath.isEmpty())
        return false;
    // Written beside the target and renamed over it, so a failure never leaves half an archive
    // under the real name.
    const QString temporary = archivePath + QStringLiteral(".part");
    QFile::remove(temporary);
    const QByteArray tempName = QFile::encodeName(temporary);
    int error = 0;
    zip_t* zip = zip_open(tempName.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    const QByteArray sourceName = QFile::encodeName(source.absoluteFilePath());
    zip_source_t* src = zip_source_file(zip, sourceName.constData(), 0, 0);
    bool ok = src != nullptr;
    if (ok) {
        const QByteArray entryName = source.fileName().toUtf8();
        const zip_int64_t index =
            zip_file_add(zip, entryName.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(src);
            ok = false;
        } else {
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
        }
    }
    if (!ok) {
        zip_discard(zip);
        QFile::remove(temporary);
        return false;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        QFile::remove(temporary);
        return false;
    }
    QFile::remove(archivePath);
    if (!QFile::rename(temporary, archivePath)) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}
