/*
 * Turns the text notation of the settings into raw bytes. CodesToBytes() cuts the string at each
 * ")" and has parseNumber() check every piece, while DecimalByte() handles a single bare number.
 */
#include "printing/CodesToBytes.h"

#include <QStringList>

namespace {
// Takes a piece with its opening bracket still on: "(&H1B" is stripped to "&H1B" and yields 27. An
// empty group fails in toInt and is invalid.
std::optional<int> parseNumber(QString piece) {
    piece.remove(QLatin1Char('('));
    piece.remove(QLatin1Char(')'));
    piece = piece.trimmed();
    bool ok = false;
    int value = -1;
    if (piece.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        const QString digits = piece.mid(2).trimmed();
        // toInt would also take "0x" prefixes and signs; a hexadecimal group is digits only.
        for (QChar c : digits)
            if (!c.isDigit() &&
                !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')))
                return std::nullopt;
        value = digits.toInt(&ok, 16);
    } else {
        // Refuses signs, which toInt would accept.
        for (QChar c : piece)
            if (!c.isDigit())
                return std::nullopt;
        value = piece.toInt(&ok, 10);
    }
    if (!ok || value < 0 || value > 255)
        return std::nullopt;
    return value;
}
} // namespace

std::optional<QByteArray> CodesToBytes(const QString& codeString) {
    const QStringList pieces = codeString.split(QLatin1Char(')'));
    QByteArray out;
    // Stops before the last piece, the text after the final ")": "(27)(64" splits into "(27" and
    // "(64", and just the first is read.
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        const std::optional<int> v = parseNumber(pieces.at(i));
        if (!v)
            return std::nullopt;
        out.append(char(*v));
    }
    return out;
}

std::optional<char> DecimalByte(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    bool ok = false;
    const int v = t.toInt(&ok);
    // A number too large for int clears ok; a negative one cannot get past the digit check.
    if (!ok || v > 255)
        return std::nullopt;
    return char(v);
}
