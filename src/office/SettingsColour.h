#pragma once
#include <QColor>
#include <QString>

// Colours as config.ini stores them, the Windows way: one decimal number 0x00BBGGRR (red in the
// low byte). The one place of this conversion in the office until the shared one of src/ui
// takes over reading.
namespace SettingsColour {
// The colour of a stored value; text that is no such number gives an invalid colour.
QColor fromText(const QString& value);
// The stored form of a colour: "14929836" for (172, 206, 227).
QString toText(const QColor& colour);
} // namespace SettingsColour
