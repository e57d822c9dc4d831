#pragma once
#include <QByteArray>
#include <QString>

// Turns a text into device bytes: every entry of the "|"-separated list specialChars is
// replaced, entry after entry over the whole text, by the byte whose decimal value stands at
// the same place of codes ("Ä|ä" and "142|132"); every other character leaves as its
// Windows-1252 byte. Lists of unequal length or a code that is not a number 0..255 make the
// whole text fail: *ok becomes false and the result is empty.
QByteArray MapSpecialChars(const QString& text, const QString& specialChars, const QString& codes,
                           bool* ok = nullptr);
