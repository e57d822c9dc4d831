#pragma once
#include <QString>

// Compares two texts the way people read lists: runs of digits compare by their value
// ("Lieferant 9" before "Lieferant 10"), letters without regard to case, and of two texts that
// differ only in case the one with lower-case letters comes first. A text is split into a name
// and an extension at its last "." (when that dot is not part of a folder name); the extension
// sorts after the name. Returns a negative number, 0 or a positive number.
int NaturalCompare(const QString& a, const QString& b);
