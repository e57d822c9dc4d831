/*
 * Packs and unpacks colours by shifting bytes, with an invalid QColor marking a number out of
 * range.
 */
#include "ui/WindowsColour.h"

QColor WindowsColour::fromNumber(qint64 value) {
    if (value < 0 || value > 0xFFFFFF)
        return {};
    // 12632319 is 0xC0C0FF: red 255, green 192, blue 192.
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

QColor WindowsColour::fromText(const QString& value, const QColor& fallback) {
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    const QColor c = ok ? fromNumber(v) : QColor();
    // Catches unreadable text and numbers out of range alike.
    return c.isValid() ? c : fallback;
}

QString WindowsColour::toText(const QColor& colour) {
    const qint64 v = static_cast<qint64>(colour.red()) +
                     (static_cast<qint64>(colour.green()) << 8) +
                     (static_cast<qint64>(colour.blue()) << 16);
    return QString::number(v);
}
