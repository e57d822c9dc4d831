/*
 * Converts between the stored decimal number and a QColor, one byte per channel.
 */
#include "office/SettingsColour.h"

QColor SettingsColour::fromText(const QString& value) {
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return {};
    // 65280 is 0x00FF00: only the middle byte is set, which gives pure green.
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

QString SettingsColour::toText(const QColor& colour) {
    const qint64 v = static_cast<qint64>(colour.red()) +
                     (static_cast<qint64>(colour.green()) << 8) +
                     (static_cast<qint64>(colour.blue()) << 16);
    return QString::number(v);
}
