#include "CodesToBytes.h"

#include <QStringList>

QByteArray CodesToBytes(const QString& codes, bool* ok) {
    if (ok)
        *ok = true;
    QByteArray out;
    const QStringList pieces = codes.split(QLatin1Char(')'));
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        piece.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
        piece = piece.trimmed();
        bool numeric = false;
        int value = -1;
        if (piece.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
            value = piece.mid(2).trimmed().toInt(&numeric, 16);
        else
            value = piece.toInt(&numeric, 10);
        if (!numeric || value < 0 || value > 255) {
            if (ok)
                *ok = false;
            return {};
        }
        out.append(char(value));
    }
    return out;
}
