#include "CharSubstitutions.h"

#include "Cp1252.h"
#include "SettingsStore.h"

#include <QList>
#include <QStringList>

CharSubstitutions CharSubstitutions::fromSettings(SettingsStore& settings, const QString& section) {
    return CharSubstitutions{settings.readConfigValue(section, QStringLiteral("Sondernzeichen")),
                             settings.readConfigValue(section, QStringLiteral("SZCharcode"))};
}

std::optional<QByteArray> MapSpecialChars(const QString& text, const CharSubstitutions& map) {
    // Both lists cleared: the shop wants no substitution at all.
    if (map.chars.isEmpty() && map.codes.trimmed().isEmpty())
        return Cp1252::encode(text);
    const QStringList chars = map.chars.split(QLatin1Char('|'));
    const QStringList codes = map.codes.split(QLatin1Char('|'));
    if (chars.size() != codes.size())
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(codes.size());
    for (const QString& c : codes) {
        bool ok = false;
        const int v = c.trimmed().toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return std::nullopt;
        bytes.append(char(v));
    }

    // The text as pieces: plain text still open to substitution, or a byte already put in.
    // A byte put in by one entry is never matched again by a later entry.
    struct Piece {
        QString text;
        int byte = -1; // >= 0: a substituted byte
    };
    QList<Piece> pieces{Piece{text, -1}};
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const QString& entry = chars.at(i);
        if (entry.isEmpty())
            continue;
        QList<Piece> next;
        for (const Piece& p : pieces) {
            if (p.byte >= 0 || !p.text.contains(entry)) {
                next.append(p);
                continue;
            }
            const QStringList parts = p.text.split(entry);
            for (qsizetype k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    next.append(Piece{QString(), static_cast<unsigned char>(bytes.at(i))});
                if (!parts.at(k).isEmpty())
                    next.append(Piece{parts.at(k), -1});
            }
        }
        pieces = next;
    }
    QByteArray out;
    for (const Piece& p : pieces)
        out.append(p.byte >= 0 ? QByteArray(1, char(p.byte)) : Cp1252::encode(p.text));
    return out;
}
