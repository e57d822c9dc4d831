/*
 * Converts code strings to and from their stored form, using Windows-1252 byte values as the
 * character codes. Decoding gathers bytes first and turns them into text in one go.
 */
#include "customerdisplay/StoredCodeString.h"

#include "foundation/Cp1252.h"

#include <QStringList>

QString StoredCodeString::encode(const QString& codeString) {
    QString out;
    for (QChar c : codeString) {
        // A character without a Windows-1252 byte is stored as "?", that is "63##".
        const int code = Cp1252::byteOf(c);
        out += QString::number(code < 0 ? int('?') : code) + QStringLiteral("##");
    }
    return out;
}

QString StoredCodeString::decode(const QString& stored, bool* ok) {
    if (ok)
        *ok = true;
    QByteArray bytes;
    const QStringList pieces = stored.split(QStringLiteral("##"), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        bool numeric = false;
        const int code = piece.trimmed().toInt(&numeric);
        // "27##x##64##" gives the bytes 27 and 64 and sets *ok to false: one bad piece does not
        // drop the rest.
        if (!numeric || code < 0 || code > 255) {
            if (ok)
                *ok = false;
            continue;
        }
        bytes.append(char(code));
    }
    return Cp1252::decode(bytes);
}
