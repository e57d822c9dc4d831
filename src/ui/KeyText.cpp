#include "ui/KeyText.h"

#include <QChar>

namespace {
struct NamedKey {
    const char* name;
    int key;
    const char16_t* text;
};

// The names SendKeyText understands; the text is what the key carries on a physical keyboard.
const NamedKey kNamed[] = {
    {"BACKSPACE", Qt::Key_Backspace, u"\b"},
    {"TAB", Qt::Key_Tab, u"\t"},
    {"ENTER", Qt::Key_Return, u"\r"},
    {"END", Qt::Key_End, u""},
    {"HOME", Qt::Key_Home, u""},
    {"LEFT", Qt::Key_Left, u""},
    {"UP", Qt::Key_Up, u""},
    {"RIGHT", Qt::Key_Right, u""},
    {"DOWN", Qt::Key_Down, u""},
    {"INSERT", Qt::Key_Insert, u""},
    {"DELETE", Qt::Key_Delete, u"\x7f"},
};

// Characters a German keyboard types with Shift (besides capital letters).
const QString& shiftedSymbols() {
    static const QString s = QStringLiteral("!\"§$%&/()=?*';:>_°`");
    return s;
}
} // namespace

std::optional<KeyText::Stroke> KeyText::named(const QString& name) {
    for (const NamedKey& n : kNamed)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return Stroke{n.key, Qt::NoModifier, QString::fromUtf16(n.text)};
    return std::nullopt;
}

KeyText::Stroke KeyText::character(char32_t c) {
    // Control characters in a text stand for their keys.
    if (c == U'\t')
        return *named(QStringLiteral("TAB"));
    if (c == U'\r' || c == U'\n')
        return *named(QStringLiteral("ENTER"));
    if (c == U'\b')
        return *named(QStringLiteral("BACKSPACE"));

    Stroke s;
    s.text = QString::fromUcs4(&c, 1);
    // Qt names a character key by its capital (Key_A, Key_Adiaeresis; Key_ssharp for "ß").
    if (c < 0x10000) {
        const char32_t upper = QChar::toUpper(c);
        s.key = static_cast<int>((c < 0x100 && upper >= 0x100) ? c : upper);
    } else {
        s.key = Qt::Key_unknown;
    }
    if (c < 0x10000 && (QChar::isUpper(c) || shiftedSymbols().contains(QChar(c))))
        s.modifiers = Qt::ShiftModifier;
    return s;
}

QList<KeyText::Stroke> KeyText::parse(const QString& text) {
    QList<Stroke> strokes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{') {
            // "{NAME}" with a known name is that key; anything else types as it stands.
            const qsizetype close = text.indexOf(u'}', i + 1);
            if (close > i) {
                if (const std::optional<Stroke> key = named(text.mid(i + 1, close - i - 1))) {
                    strokes.append(*key);
                    i = close;
                    continue;
                }
            }
        }
        char32_t c = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (c < 0x20 && c != U'\t' && c != U'\r' && c != U'\n' && c != U'\b')
            continue; // other control characters type nothing
        strokes.append(character(c));
    }
    return strokes;
}
