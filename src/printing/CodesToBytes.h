#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Converts a code string, the settings notation for printer and display command bytes, to
// the bytes it stands for: "(27)(64)" -> 1B 40, "(&H1B)(&H70)(&H0)(60)(120)" -> 1B 70 00 3C 78.
// Each group is a decimal number or a hexadecimal one with the prefix "&H"; blanks inside or
// between groups are ignored; "" gives no bytes. Whatever follows the last ")" is not a group,
// so "(27)(64" gives only 1B. A group that is not a number 0..255 makes the whole string
// invalid (nullopt): the caller leaves out the piece it was building and goes on.
std::optional<QByteArray> CodesToBytes(const QString& codeString);

// One print-mode or command argument byte from a decimal setting such as "33" (the fonts of
// the receipt layout, logo numbers); nullopt for anything but a whole number 0..255.
std::optional<char> DecimalByte(const QString& text);
