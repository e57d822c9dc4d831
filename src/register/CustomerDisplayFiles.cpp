/*
 * Writes the default files of the customer display from the program's Qt resources into the home
 * folder, leaving out those that already exist.
 */
#include "CustomerDisplayFiles.h"

#include "FileUtil.h"
#include "HomeFolder.h"

#include <QDir>
#include <QFileInfo>

// Resources of a static library are registered by name from outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(customerdisplay);
}

QStringList CustomerDisplayFiles::shipped() {
    return {QStringLiteral("images/template_KD1.jpg"), QStringLiteral("images/w_template_KD1.jpg"),
            QStringLiteral("data/CDisplay.ini")};
}

bool CustomerDisplayFiles::install(const HomeFolder& home) {
    // Must run before the first read: resources in a static library may otherwise not be
    // registered.
    initResources();
    bool ok = true;
    for (const QString& relative : shipped()) {
        const QString target = home.resolve(relative);
        if (QFileInfo::exists(target))
            continue;
        QByteArray bytes;
        // A failure is remembered but does not stop the loop, so the remaining files are still
        // tried.
        if (!FileUtil::readWholeFile(QStringLiteral(":/customerdisplay/shipped/") + relative,
                                     &bytes) ||
            !QDir().mkpath(QFileInfo(target).absolutePath()) ||
            !FileUtil::writeFileAtomically(target, bytes))
            ok = false;
    }
    return ok;
}
