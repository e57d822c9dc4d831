#pragma once
#include <QString>
#include <QStringList>

class HomeFolder;

// Files that come with the till (language texts and the like), in the layout of the home
// folder. They are built into the program (below src/foundation/shipped/), and an installed
// till also has them as plain files in its data folder (/usr/share/leergut beside
// /usr/bin/leergut), where a file there is taken before the built-in one. A new home folder
// gets them at the first start; later starts add only files that are missing, so a shop's own
// edits are kept.
namespace ShippedFiles {
// Copies every shipped file that is missing into the home folder, from the installed data
// folder when there is one. False when a copy failed.
bool install(const HomeFolder& home);
// The same with the data folder given ("" = only the built-in files).
bool install(const HomeFolder& home, const QString& dataFolder);
// Relative paths of the built-in files ("language/german.lng", ...).
QStringList list();
// <prefix>/share/leergut when the program runs as <prefix>/bin/leergut and that folder exists;
// "" otherwise (a program run from its build folder).
QString installedFolder();
} // namespace ShippedFiles
