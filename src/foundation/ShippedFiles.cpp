#include "foundation/ShippedFiles.h"

#include "foundation/FileUtil.h"
#include "foundation/HomeFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
const QString kRoot = QStringLiteral(":/shipped");
}

QStringList ShippedFiles::list() {
    QStringList out;
    QDirIterator it(kRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(kRoot.size() + 1);
    out.sort();
    return out;
}

bool ShippedFiles::install(const HomeFolder& home) {
    bool ok = true;
    for (const QString& relative : list()) {
        const QString target = home.resolve(relative);
        if (QFileInfo::exists(target))
            continue;
        QByteArray bytes;
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) &&
             FileUtil::readWholeFile(kRoot + QLatin1Char('/') + relative, &bytes) &&
             FileUtil::writeFileAtomically(target, bytes) && ok;
    }
    return ok;
}
