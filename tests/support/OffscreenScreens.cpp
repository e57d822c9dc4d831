/*
 * Joins one JSON object per screen into a configuration file in the object's own temporary folder
 * and then names that file in the platform variable; ok() stays false when the folder or the file
 * cannot be made.
 */
#include "OffscreenScreens.h"

#include <QFile>
#include <QStringList>

OffscreenScreens::OffscreenScreens(const QList<QPair<QString, QRect>>& screens) {
    QStringList entries;
    for (const auto& [name, r] : screens)
        entries << QStringLiteral(R"({"name": "%1", "x": %2, "y": %3, "width": %4, "height": %5,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                       .arg(name)
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
    const QString config = m_dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!m_dir.isValid() || !f.open(QIODevice::WriteOnly))
        return;
    f.write(
        (QStringLiteral(R"({"screens": [)") + entries.join(QLatin1Char(',')) + QStringLiteral("]}"))
            .toUtf8());
    f.close();
    // Set after close(), so the whole text is written out before Qt reads it.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    m_ok = true;
}
