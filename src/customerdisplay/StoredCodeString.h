#pragma once
#include <QString>

// The pole display keeps its code strings ("(27)(64)") in a form of their own, in config.ini
// as in CDisplay.ini: every character as its decimal code followed by "##", so "(27)" is
// stored as "40##50##55##41##".
namespace StoredCodeString {
QString encode(const QString& codeString);
// Splits at "##", skips empty pieces and turns each number back into its character. A piece
// that is not a character code is skipped and clears *ok.
QString decode(const QString& stored, bool* ok = nullptr);
} // namespace StoredCodeString
