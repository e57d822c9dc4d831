#pragma once
#include <QByteArray>
#include <QString>

// Converts a code string of the settings ("(27)(64)", "(&H1B)(&H70)(&H0)(60)(120)") to its
// bytes: one byte per group, decimal or hexadecimal with "&H", blanks ignored. Whatever follows
// the last ")" is dropped, so "(27)(64" gives only 1B. A group that is not a number 0..255 makes
// the whole string fail: *ok becomes false and the result is empty. "" gives no bytes.
QByteArray CodesToBytes(const QString& codes, bool* ok = nullptr);
