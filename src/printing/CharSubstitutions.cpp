#include "printing/CharSubstitutions.h"

#include "foundation/Cp1252.h"
#include "foundation/SettingsStore.h"

#include <QList>
#include <QStringList>

CharSubstitutions CharSubstitutions::fromSettings(SettingsStore& settings, const QString& section) {
    return CharSubstitutions{settings.readConfigValue(section, QStringLiteral("Sondernzeichen")),
                             settings.readConfigValue(section, QStringLiteral("SZCharcode"))};
}

namespace {
bool listsCleared(const CharSubstitutions& map) {
    return map.chars.isEmpty() && map.codes.trimmed().isEmpty();
}

// The byte of every code, or nullopt when the lists do not fit together.
std::optional<QByteArray> codeBytes(const CharSubstitutions& map) {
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
    return bytes;
}
} // namespace

bool CharSubstitutions::isUsable() const {
    return listsCleared(*this) || codeBytes(*this).has_value();
}

QString CharSubstitutions::problem() const {
    if (isUsable())
        return QString();
    return QStringLiteral("Die Sonderzeichen und ihre Codes passen nicht zusammen (ungleich "
                          "viele Einträge oder ein Code außerhalb von 0 bis 255). Es werden "
                          "keine Sonderzeichen ersetzt.");
}

QString PrintableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\r' && u != u'\n') || u == 0x7F)
            continue;
        out.append(c);
    }
    return out;
}

QByteArray MapSpecialChars(const QString& rawText, const CharSubstitutions& map) {
    const QString text = PrintableText(rawText);
    // Both lists cleared: the shop wants no substitution at all. Lists that do not fit
    // substitute nothing either: a line with a plain umlaut beats a receipt without text.
    const std::optional<QByteArray> usable = listsCleared(map) ? std::nullopt : codeBytes(map);
    if (!usable)
        return Cp1252::encode(text);
    const QByteArray& bytes = *usable;
    const QStringList chars = map.chars.split(QLatin1Char('|'));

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
