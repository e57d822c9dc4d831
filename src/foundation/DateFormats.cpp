#include "foundation/DateFormats.h"

#include <algorithm>

namespace {
// The digits of t[from, from + n), or -1 where one is no digit.
int digits(const QString& t, qsizetype from, qsizetype n) {
    int value = 0;
    for (qsizetype i = from; i < from + n; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// "yyyy-MM-dd HH:mm:ss" (or with "T"), the form every stored time has, read by hand: Qt's
// format parser costs microseconds a value, and lists read thousands of them. Anything else,
// and a wall time the local clock skips, is left to that parser (an invalid result here).
QDateTime storedForm(const QString& t) {
    if (t.size() != 19 || t.at(4) != u'-' || t.at(7) != u'-' ||
        (t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':')
        return {};
    const QDate date(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    const QTime time(digits(t, 11, 2), digits(t, 14, 2), digits(t, 17, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime moment(date, time);
    if (!moment.isValid() || moment.date() != date || moment.time() != time)
        return {};
    return moment;
}
} // namespace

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
    if (const QDateTime fast = storedForm(t); fast.isValid())
        return fast;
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
