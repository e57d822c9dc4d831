#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252 is the code page of every settings file, text file and printer document the
// till exchanges with existing installations. Qt has no built-in codec for it without ICU,
// so the table lives here. Characters without a Windows-1252 byte become '?' (printer text);
// settings check canEncode() first and refuse such values. Every byte 0x00..0xFF survives
// decode() and encode() unchanged, the five bytes the code page leaves unassigned included.
namespace Cp1252 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// Whether every character of text has a Windows-1252 byte.
bool canEncode(const QString& text);
// The byte of one character, or -1 when the code page has none.
int byteOf(QChar c);
} // namespace Cp1252
