#include "printing/LineWidth.h"

#include <algorithm>

int LineWidth::clamp(qint64 width) {
    return int(std::clamp<qint64>(width, 0, kMax));
}

int LineWidth::fromSetting(const QString& text, int fallback) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fallback;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return fallback;
    // More digits than any sensible width: clamped without converting (it may not fit an int).
    if (t.size() > 9)
        return kMax;
    return clamp(t.toLongLong());
}
