#include "foundation/DateFormats.h"

#include <algorithm>

QString DateFormats::display(const QDateTime& t) {
    return t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString DateFormats::isoSeconds(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString DateFormats::toDb(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime DateFormats::fromDb(const QString& text) {
    QString t = text.trimmed();
    // A fraction of a second after the seconds is dropped; anything else after a complete
    // form (an hour 25, words) makes the text no stored date instead of a day at midnight.
    constexpr qsizetype kSeconds = 19; // "yyyy-mm-dd hh:nn:ss"
    if (t.size() > kSeconds + 1 && t.at(kSeconds) == QLatin1Char('.') &&
        std::all_of(t.cbegin() + kSeconds + 1, t.cend(), [](QChar c) { return c.isDigit(); }))
        t.truncate(kSeconds);
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}

QDateTime DateFormats::parseDisplay(const QString& text) {
    const QString t = text.trimmed();
    for (const char* f : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid())
            return d;
    }
    return {};
}
