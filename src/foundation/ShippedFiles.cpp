/*
 * Copies files that come with the program into a home folder where they are missing. The names
 * come from the built-in resources plus the installed data folder, each kept relative to its root,
 * so one string serves as source path and as target path. An existing target is skipped, so a
 * second run copies only what is absent.
 */
#include "foundation/ShippedFiles.h"

#include "foundation/FileUtil.h"
#include "foundation/HomeFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
const QString kRoot = QStringLiteral(":/shipped");

QStringList filesBelow(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    // Cuts the root and its slash: ":/shipped/language/german.lng" becomes "language/german.lng".
    // A root ending in a slash would lose one letter more, hence cleanPath() in install().
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    return out;
}
} // namespace

QStringList ShippedFiles::list() {
    QStringList out = filesBelow(kRoot);
    out.sort();
    return out;
}

QString ShippedFiles::installedFolder() {
    if (!QCoreApplication::instance())
        return QString();
    const QDir bin(QCoreApplication::applicationDirPath());
    if (bin.dirName() != QLatin1String("bin"))
        return QString();
    const QString folder =
        QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../share/leergut")));
    return QFileInfo(folder).isDir() ? folder : QString();
}

bool ShippedFiles::install(const HomeFolder& home) {
    return install(home, installedFolder());
}

bool ShippedFiles::install(const HomeFolder& home, const QString& dataFolder) {
    QStringList files = list();
    if (!dataFolder.isEmpty())
        files += filesBelow(QDir::cleanPath(dataFolder));
    files.removeDuplicates();
    bool ok = true;
    for (const QString& relative : std::as_const(files)) {
        const QString target = home.resolve(relative);
        if (QFileInfo::exists(target))
            continue;
        const QString installed =
            dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(relative);
        const QString source =
            FileUtil::fileExists(installed) ? installed : kRoot + QLatin1Char('/') + relative;
        QByteArray bytes;
        // The earlier result stands last in the chain, so one failed file does not stop the
        // copying of those after it.
        ok = QDir().mkpath(QFileInfo(target).absolutePath()) &&
             FileUtil::readWholeFile(source, &bytes) &&
             FileUtil::writeFileAtomically(target, bytes) && ok;
    }
    return ok;
}
