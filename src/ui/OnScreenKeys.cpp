/*
 * Holds the character tables and builds the list of keys for the keyboard window. all() runs
 * build() on its first call and hands out that same list from then on. build() lays the four rows
 * of character keys, then appends the other keys, made by named() or toggle(). An entry holds only
 * what is fixed: a character key's shifted text and its pictures are looked up by index through
 * shifted() and characterPicture(). scaleForScreen() works from the designed window width, not
 * from the list.
 */
#include "ui/OnScreenKeys.h"

#include <QtGlobal>

namespace {
// The German layout, index 0-45 as the key pictures are numbered.
const char16_t* const kNormal[OnScreenKeys::kCharacterKeys] = {
    u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0", u"ß", u"q", u"w", u"e", u"r", u"t",
    u"z", u"u", u"i", u"o", u"p", u"ü", u"+", u"a", u"s", u"d", u"f", u"g", u"h", u"j", u"k", u"l",
    u"ö", u"ä", u"#", u"<", u"y", u"x", u"c", u"v", u"b", u"n", u"m", u",", u".", u"-"};
// 35 and 45 stay "<" and "-" with shift, as the key pictures show them.
const char16_t* const kShifted[OnScreenKeys::kCharacterKeys] = {
    u"!", u"\"", u"§", u"$", u"%", u"&", u"/", u"(", u")", u"=", u"?", u"Q", u"W", u"E", u"R", u"T",
    u"Z", u"U",  u"I", u"O", u"P", u"Ü", u"*", u"A", u"S", u"D", u"F", u"G", u"H", u"J", u"K", u"L",
    u"Ö", u"Ä",  u"'", u"<", u"Y", u"X", u"C", u"V", u"B", u"N", u"M", u";", u":", u"-"};

// In twips, 15 to a pixel at 96 dpi, so 450 is 30 pixels. A step of 600 leaves a gap of 45 after a
// character key 555 wide.
constexpr int kKeyHeight = 450;
constexpr int kKeyWidth = 675;
constexpr int kCharWidth = 555;
constexpr int kStep = 600;

using Key = OnScreenKeys::Key;
using Kind = OnScreenKeys::Kind;
using Receiver = OnScreenKeys::Receiver;

// The index stays -1, which marks a key outside the character tables.
Key named(const QString& name, const QRect& twips, const QString& caption,
          const QString& accessible, const QString& send, Receiver receiver) {
    Key k;
    k.name = name;
    k.kind = Kind::Named;
    k.twips = twips;
    k.caption = caption;
    k.accessibleName = accessible;
    k.send = send;
    k.receiver = receiver;
    return k;
}

// send and receiver keep their defaults, empty and None, so a toggle carries no text to type.
Key toggle(const QString& name, Kind kind, const QRect& twips, const QString& caption,
           const QString& accessible, const QString& picture, const QString& pressed) {
    Key k;
    k.name = name;
    k.kind = kind;
    k.twips = twips;
    k.caption = caption;
    k.accessibleName = accessible;
    k.picture = picture;
    k.pressedPicture = pressed;
    return k;
}

QRect at(int left, int top, int width = kKeyWidth, int height = kKeyHeight) {
    return QRect(left, top, width, height);
}

// The character keys of one row: indexes first..last from the left edge in steps of 600.
void addRow(QList<Key>& keys, int first, int last, int left, int top) {
    // kNormal is read without a range check here, so first and last must stay within 0 and 45.
    for (int i = first; i <= last; ++i) {
        Key k;
        k.name = QStringLiteral("imgSymbol%1").arg(i);
        k.index = i;
        k.kind = Kind::Character;
        // Key 22 ("+") ends its row at full key width: 1440 + 11 * 600 = 8040, and 8040 + 675 =
        // 8715 leaves the usual gap of 45 before imgEnd at 8760.
        k.twips = at(left + (i - first) * kStep, top, i == 22 ? kKeyWidth : kCharWidth);
        k.accessibleName = QString::fromUtf16(kNormal[i]);
        k.receiver = Receiver::Target;
        keys.append(k);
    }
}

QList<Key> build() {
    QList<Key> keys;
    // The four rows cover 0-45 without a gap and are added first, so a character key's position in
    // the list equals its index.
    addRow(keys, 0, 10, 720, 240);
    addRow(keys, 11, 22, 1440, 720);
    addRow(keys, 23, 34, 1560, 1200);
    addRow(keys, 35, 45, 1440, 1680);
    const auto T = Receiver::Target;
    const auto O = Receiver::Owner;

    Key exit = named(QStringLiteral("imgExit"), at(20, 20, 480, 390), QStringLiteral("✕"),
                     QStringLiteral("Tastatur schließen"), QString(), Receiver::None);
    // named() sets Kind::Named, so the kind has to be replaced after the call.
    exit.kind = Kind::Close;
    keys.append(exit);
    keys.append(named(QStringLiteral("imgBack"), at(7320, 240, 1395), QStringLiteral("⟵"),
                      QStringLiteral("Rücktaste"), QStringLiteral("{BACKSPACE}"), T));
    keys.append(named(QStringLiteral("imgPos1"), at(8760, 240), QStringLiteral("Pos1"),
                      QStringLiteral("Pos1"), QStringLiteral("{HOME}"), T));
    keys.append(named(QStringLiteral("imgTab"), at(240, 720, 1155), QStringLiteral("Tab ⇥"),
                      QStringLiteral("Tabulator"), QStringLiteral("{TAB}"), O));
    keys.append(named(QStringLiteral("imgEnd"), at(8760, 720), QStringLiteral("Ende"),
                      QStringLiteral("Ende"), QStringLiteral("{END}"), T));
    keys.append(toggle(QStringLiteral("imgUmschalt2"), Kind::Caps, at(240, 1200, 1275),
                       QStringLiteral("⇩ Fest"), QStringLiteral("Feststelltaste"),
                       QStringLiteral("images\\vt_umsch2.gif"),
                       QStringLiteral("images\\vt_umsch2_um.gif")));
    // Spans two rows: 1200 + 930 = 2130, which is also the lower edge of the row at 1680.
    keys.append(named(QStringLiteral("imgEnter"), at(8760, 1200, kKeyWidth, 930),
                      QStringLiteral("↵"), QStringLiteral("Eingabe"), QStringLiteral("{ENTER}"),
                      O));
    keys.append(toggle(QStringLiteral("imgUmschalt"), Kind::Shift, at(240, 1680, 1155),
                       QStringLiteral("⇧"), QStringLiteral("Umschalt"),
                       QStringLiteral("images\\vt_umsch.gif"),
                       QStringLiteral("images\\vt_umsch_um.gif")));
    keys.append(named(QStringLiteral("imgUp"), at(8040, 1680), QStringLiteral("↑"),
                      QStringLiteral("Pfeil nach oben"), QStringLiteral("{UP}"), T));
    // The three modifiers name only a pressed picture and rely on their caption when released;
    // Shift and Caps have both pictures.
    keys.append(toggle(QStringLiteral("imgStrg"), Kind::Modifier, at(240, 2160, 915),
                       QStringLiteral("Strg"), QStringLiteral("Strg"), QString(),
                       QStringLiteral("images\\vt_strg_um.gif")));
    keys.append(toggle(QStringLiteral("imgAlt"), Kind::Modifier, at(1200, 2160),
                       QStringLiteral("Alt"), QStringLiteral("Alt"), QString(),
                       QStringLiteral("images\\vt_alt_um.gif")));
    keys.append(named(QStringLiteral("imgSpace"), at(1920, 2160, 3135), QString(),
                      QStringLiteral("Leertaste"), QStringLiteral(" "), T));
    keys.append(toggle(QStringLiteral("imgAltGr"), Kind::Modifier, at(5100, 2160, 735),
                       QStringLiteral("Alt Gr"), QStringLiteral("Alt Gr"), QString(),
                       QStringLiteral("images\\vt_AtlGr_um.gif")));
    keys.append(named(QStringLiteral("imgEinfg"), at(5880, 2160), QStringLiteral("Einfg"),
                      QStringLiteral("Einfügen"), QStringLiteral("{INSERT}"), T));
    keys.append(named(QStringLiteral("imgDelete"), at(6600, 2160), QStringLiteral("Entf"),
                      QStringLiteral("Entfernen"), QStringLiteral("{DELETE}"), T));
    keys.append(named(QStringLiteral("imgLeft"), at(7320, 2160), QStringLiteral("←"),
                      QStringLiteral("Pfeil nach links"), QStringLiteral("{LEFT}"), T));
    keys.append(named(QStringLiteral("imgDown"), at(8040, 2160), QStringLiteral("↓"),
                      QStringLiteral("Pfeil nach unten"), QStringLiteral("{DOWN}"), T));
    keys.append(named(QStringLiteral("imgRight"), at(8760, 2160), QStringLiteral("→"),
                      QStringLiteral("Pfeil nach rechts"), QStringLiteral("{RIGHT}"), T));
    return keys;
}
} // namespace

const QList<OnScreenKeys::Key>& OnScreenKeys::all() {
    // A local static is built once, even if several threads make the first call together, and
    // callers may keep the reference while the program runs.
    static const QList<Key> keys = build();
    return keys;
}

QString OnScreenKeys::normal(int index) {
    // Guards the table read: a key that is no character key carries index -1 and gets an empty
    // text.
    if (index < 0 || index >= kCharacterKeys)
        return QString();
    return QString::fromUtf16(kNormal[index]);
}

QString OnScreenKeys::shifted(int index) {
    if (index < 0 || index >= kCharacterKeys)
        return QString();
    return QString::fromUtf16(kShifted[index]);
}

QString OnScreenKeys::characterPicture(int index, bool shifted) {
    return QStringLiteral("images\\vt%1%2.gif")
        .arg(index)
        .arg(shifted ? QStringLiteral("_um") : QString());
}

double OnScreenKeys::scaleForScreen(const QSize& available) {
    // At 96 dpi a key is 30 pixels high; a finger wants 48. On a wide screen the keyboard
    // takes up to 60 % of the width, on a narrow one never more than 95 %.
    const double designedWidth = windowTwips().width() / 15.0;
    const double finger = 48.0 / (kKeyHeight / 15.0);
    // Without a usable width there is nothing to cap the factor with, so the finger size stands.
    if (available.width() <= 0)
        return finger;
    const double widest = available.width() * 0.95 / designedWidth;
    const double wide = available.width() * 0.6 / designedWidth;
    // The order matters: the larger of the two wishes, then the cap, then the floor of 0.5, which
    // decides below about 341 pixels.
    return qMax(0.5, qMin(widest, qMax(finger, wide)));
}
