#pragma once
#include <QByteArray>
#include <QString>

// Windows-1252 is the code page of every settings file, text file and printer document the
// till exchanges with existing installations. Qt has no built-in codec for it without ICU,
// so the table lives here. Characters without a Windows-1252 byte become '?'.
namespace Cp1252 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
// The byte of one character, or -1 when the code page has none.
int byteOf(QChar c);
} // namespace Cp1252
