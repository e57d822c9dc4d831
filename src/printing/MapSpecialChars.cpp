#include "MapSpecialChars.h"

#include "Cp1252.h"

#include <QStringList>

QByteArray MapSpecialChars(const QString& text, const QString& specialChars, const QString& codes,
                           bool* ok) {
    if (ok)
        *ok = true;
    if (specialChars.isEmpty() && codes.isEmpty())
        return Cp1252::encode(text);
    const QStringList from = specialChars.split(QLatin1Char('|'));
    const QStringList to = codes.split(QLatin1Char('|'));
    if (from.size() != to.size()) {
        if (ok)
            *ok = false;
        return {};
    }
    // The replacement of each entry is the character that stands for its byte in the code
    // page, so that later entries and the final conversion treat it like any other character.
    QString mapped = text;
    for (qsizetype i = 0; i < from.size(); ++i) {
        bool numeric = false;
        const int value = to.at(i).trimmed().toInt(&numeric);
        if (!numeric || value < 0 || value > 255) {
            if (ok)
                *ok = false;
            return {};
        }
        if (from.at(i).isEmpty())
            continue;
        mapped.replace(from.at(i), Cp1252::decode(QByteArray(1, char(value))));
    }
    // Bytes the code page leaves unassigned (0x81 is "ü" on the printers' tables) stand as the
    // control characters of the same number, as in the Windows conversion.
    QByteArray out;
    out.reserve(mapped.size());
    for (QChar c : mapped) {
        const char16_t u = c.unicode();
        const int b = (u >= 0x80 && u <= 0x9F) ? int(u) : Cp1252::byteOf(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}
