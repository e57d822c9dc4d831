/*
 * Computes the geometry and picture paths of the customer window from "SECONDDISPLAY" settings.
 * The window size is settled first, because both the choice of background picture and all
 * rectangles derive from it. Values handed in by the caller go ahead of stored ones, and nothing
 * is written, so an unsaved edit can be laid out the same way as a saved one.
 */
#include "customerdisplay/CustomerWindowLayout.h"

#include "foundation/SettingsStore.h"

#include <QFileInfo>
#include <functional>

namespace {
const QString kSection = QStringLiteral("SECONDDISPLAY");
// The window's measures are kept in twips on the original screens: 15 twips to a pixel.
constexpr int kBorder = 2;       // 30 twips
constexpr int kPanelGap = 10;    // 150 twips right of the middle
constexpr int kPanelShrink = 26; // 390 twips narrower than half the width
constexpr int kPanelTop = 20;    // 300 twips

// Zero stands for "not set": empty text, "abc", "0" and "-5" all give 0, so callers need only test
// for > 0.
int positive(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok && v > 0 ? v : 0;
}

using Value = std::function<QString(const QString&)>;

// A picture setting: an absolute path as it is, else below the home folder, else in images/.
QString picture(SettingsStore& settings, const Value& value, const QString& key) {
    const QString name = value(key).trimmed();
    if (name.isEmpty())
        return {};
    const QString direct = settings.home().resolve(name);
    if (QFileInfo(direct).isFile())
        return direct;
    // This last candidate is returned without an existence check, so a non-empty path does not
    // prove that the picture is there.
    return settings.home().resolve(QStringLiteral("images/") + name);
}
} // namespace

CustomerWindowLayout CustomerWindowLayout::compute(SettingsStore& settings,
                                                   const QSize& secondMonitor,
                                                   const QHash<QString, QString>& shown) {
    const Value value = [&](const QString& key) {
        // Presence of the key decides, not its content: an empty value in shown still hides the
        // stored one.
        const auto it = shown.constFind(key);
        return it != shown.constEnd() ? *it : settings.readConfigValue(kSection, key);
    };
    CustomerWindowLayout l;
    const int w = positive(value(QStringLiteral("DisplayWidth")));
    const int h = positive(value(QStringLiteral("DisplayHeight")));
    // Both measures must be positive. A width of 1024 with an empty height is ignored as a whole.
    if (w > 0 && h > 0)
        l.size = QSize(w, h);
    else if (secondMonitor.isValid() && !secondMonitor.isEmpty())
        l.size = secondMonitor;
    else
        l.size = QSize(800, 600);
    // Every branch above gives a height over 0, so the division is defined. It must be done in
    // double: 1920 x 1080 gives 1.78 and is wide, where integer division would give 1. 800 x 600
    // gives 1.33 and is not.
    l.wide = double(l.size.width()) / double(l.size.height()) > 1.5;

    const QString hg = value(QStringLiteral("DisplayHG")).trimmed();
    if (!hg.isEmpty())
        l.backgroundPath = settings.home().resolve(
            QStringLiteral("images/") + (l.wide ? QStringLiteral("w_") : QString()) + hg);
    l.logoPath = picture(settings, value, QStringLiteral("DisplayObject"));
    l.cornerPicturePath = picture(settings, value, QStringLiteral("DisplayObjectBild"));
    const int pw = positive(value(QStringLiteral("DisplayObjectBildWidth")));
    const int ph = positive(value(QStringLiteral("DisplayObjectBildHeight")));
    if (pw > 0 && ph > 0)
        l.cornerPictureSize = QSize(pw, ph);

    const int W = l.size.width();
    const int H = l.size.height();
    l.background = QRect(kBorder, kBorder, W - 2 * kBorder, H - 2 * kBorder);
    // For 800 x 600 the bottom strip is 120 high and starts at 600 - 120 - 2 = 478. The panel
    // becomes 374 x 448 at (410, 20), and the bottom boxes are 110 high. Below a height of 450 the
    // minimum of 90 takes over.
    const int bottomHeight = qMax(90, H / 5);
    const int bottomTop = H - bottomHeight - kBorder;
    l.panel = QRect(W / 2 + kPanelGap, kPanelTop, W / 2 - kPanelShrink,
                    bottomTop - kPanelTop - kPanelGap);
    l.bottomLeft = QRect(kPanelTop, bottomTop, W / 2 - kPanelTop, bottomHeight - kPanelGap);
    l.bottomRight =
        QRect(W / 2 + kPanelGap, bottomTop, W / 2 - kPanelShrink, bottomHeight - kPanelGap);
    return l;
}

QRect CustomerWindowLayout::placement(const QRect& primaryScreen, const QSize& size) {
    // Uses x + width because QRect::right() is one pixel less. A primary screen at 0 with width
    // 1920 puts the window at x = 1920.
    return QRect(QPoint(primaryScreen.x() + primaryScreen.width(), 0), size);
}
