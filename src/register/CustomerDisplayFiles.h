#pragma once
#include <QString>
#include <QStringList>

class HomeFolder;

// Files the customer display ships with: the default background pictures of the customer
// window in images/ and the pole-display profiles data/CDisplay.ini. They are copied into the
// home folder when missing; files already there (the shop's own) are never replaced.
namespace CustomerDisplayFiles {
// Paths relative to the home folder, for example "images/template_KD1.jpg".
QStringList shipped();
// Copies every missing shipped file; false when one could not be written.
bool install(const HomeFolder& home);
} // namespace CustomerDisplayFiles
