/*
 * Maps a key's base character to the text it types, the name a screen reader speaks and a stable
 * object name. The functions keep no shift state; the caller passes it in.
 */
#include "ui/KeypadKeys.h"

#include <QList>
#include <QPair>

QString KeypadKeys::keyText(const QString& base, bool shift) {
    // The keys carry typographic signs, but the typed text needs the ASCII operators.
    if (base == QStringLiteral("×"))
        return QStringLiteral("*");
    if (base == QStringLiteral("÷"))
        return QStringLiteral("/");
    if (base == QStringLiteral("−"))
        return QStringLiteral("-");
    // Must come before the upper-casing below, since toUpper() would turn "ß" into "SS".
    if (base == QStringLiteral("ß"))
        return base; // no capital form on the keypad
    if (shift && base.size() == 1 && base.at(0).isLetter())
        return base.toUpper();
    return base;
}

// Signs are matched on the base character, before keyText() would replace "×" by "*".
QString KeypadKeys::accessibleName(const QString& base, bool shift) {
    if (base == QStringLiteral(" "))
        return QStringLiteral("Leertaste");
    if (base == QStringLiteral("+"))
        return QStringLiteral("plus");
    if (base == QStringLiteral("−"))
        return QStringLiteral("minus");
    if (base == QStringLiteral("×"))
        return QStringLiteral("mal");
    if (base == QStringLiteral("÷"))
        return QStringLiteral("geteilt durch");
    return keyText(base, shift);
}

QString KeypadKeys::objectName(const QString& base) {
    static const QList<QPair<QString, QString>> special = {
        {QStringLiteral("ä"), QStringLiteral("Ae")},
        {QStringLiteral("ö"), QStringLiteral("Oe")},
        {QStringLiteral("ü"), QStringLiteral("Ue")},
        {QStringLiteral("ß"), QStringLiteral("Sz")},
        {QStringLiteral(" "), QStringLiteral("Space")},
        {QStringLiteral("+"), QStringLiteral("Plus")},
        {QStringLiteral("−"), QStringLiteral("Minus")},
        {QStringLiteral("×"), QStringLiteral("Mal")},
        {QStringLiteral("÷"), QStringLiteral("Geteilt")}};
    // Blank, signs, umlauts and "ß" get plain ASCII names; other keys use their capital, so "a"
    // gives "cmdKeyA".
    for (const auto& p : special)
        if (p.first == base)
            return QStringLiteral("cmdKey") + p.second;
    return QStringLiteral("cmdKey") + base.toUpper();
}
