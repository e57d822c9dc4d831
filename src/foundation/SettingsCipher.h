#pragma once
#include <QString>

// The till's own reversible scrambling of passwords in the settings file and of check values.
// Four chained XOR passes over the Windows-1252 codes, each code then written as three decimal
// digits. It hides a value from a casual look; it is not encryption.
namespace SettingsCipher {
QString encipher(const QString& plain, int key);
// Gives "" for text that is not a valid enciphered form (length not a multiple of 3, a
// non-digit, a code above 255).
QString decipher(const QString& enciphered, int key);
} // namespace SettingsCipher
