/*
 * Turns file bytes into a string, trying the surest sign first: a byte-order mark, then valid
 * UTF-8, then Windows-1252. A second function evens out line ends.
 */
#include "foundation/TextFileCodec.h"

#include "foundation/Cp1252.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace {
bool isAscii(const QByteArray& bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString decodeWith(QStringDecoder::Encoding encoding, const QByteArray& bytes) {
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return decoder(bytes);
}
} // namespace

QString TextFileCodec::decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringDecoder::Utf8, bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringDecoder::Utf16LE, bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringDecoder::Utf16BE, bytes.mid(2));
    if (!isAscii(bytes)) {
        // A Windows-1252 "é" is the single byte E9, which is no valid UTF-8 before an ASCII
        // letter, so such text falls through to Cp1252.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    return Cp1252::decode(bytes);
}

QString TextFileCodec::crlfLineEnds(const QString& text) {
    // CR LF stands first in the pattern, so the pair is matched as one line end and not doubled.
    static const QRegularExpression ends(QStringLiteral("\\r\\n|\\r|\\n"));
    QString out = text;
    out.replace(ends, QStringLiteral("\r\n"));
    return out;
}
