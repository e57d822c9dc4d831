#pragma once
#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

// Monitors for the offscreen platform: writes their screen configuration and points
// QT_QPA_PLATFORM at it. Call before the application object is made and keep the object alive
// while it runs.
class OffscreenScreens {
public:
    // Name and geometry of each screen, the first one primary.
    explicit OffscreenScreens(const QList<QPair<QString, QRect>>& screens);
    bool ok() const { return m_ok; }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
