#pragma once
#include <QString>

// What the keys of the touch keypad type: digits, letters (upper-case while shift is down),
// umlauts, "ß", the blank and the four arithmetic signs.
namespace KeypadKeys {
// The text a key with this base character appends ("a" -> "A" while shift is down).
QString keyText(const QString& base, bool shift);
// Accessible name of a key: its caption, or what a symbol key does.
QString accessibleName(const QString& base, bool shift);
// objectName of a key ("cmdKey7", "cmdKeyA", "cmdKeyAe", "cmdKeyPlus" ...).
QString objectName(const QString& base);
} // namespace KeypadKeys
