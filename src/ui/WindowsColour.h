#pragma once
#include <QColor>
#include <QString>

// Colours stored the Windows way, as one number 0x00BBGGRR: red in the low byte, blue in the
// third ("Background", "Programcolor", "DefaultCatButtonColor" in config.ini; 12632319 is a
// light red).
namespace WindowsColour {
// The colour of a number from 0 to 0xFFFFFF; an invalid QColor for any other number.
QColor fromNumber(qint64 value);
// The colour of a stored value; text that is no such number gives the fallback.
QColor fromText(const QString& value, const QColor& fallback);
// The stored form of a colour: "14929836" for (172, 207, 227).
QString toText(const QColor& colour);
} // namespace WindowsColour
