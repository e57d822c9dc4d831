#include "foundation/DateFormats.h"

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
    const QString t = text.trimmed();
    for (const char* f :
         {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime d =
            QDateTime::fromString(t.left(QString::fromLatin1(f).size()), QString::fromLatin1(f));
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
