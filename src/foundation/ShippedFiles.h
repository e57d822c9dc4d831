#pragma once
#include <QStringList>

class HomeFolder;

// Files that come with the till (language texts and the like), built into the program below
// src/foundation/shipped/ in the layout of the home folder. A new home folder gets them at the
// first start; later starts add only files that are missing, so a shop's own edits are kept.
namespace ShippedFiles {
// Copies every shipped file that is missing into the home folder. False when a copy failed.
bool install(const HomeFolder& home);
// Relative paths of the shipped files ("language/german.lng", ...).
QStringList list();
} // namespace ShippedFiles
