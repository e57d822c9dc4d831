#pragma once
#include <QString>

class HomeFolder;

// The whole content of a text file given relative to the program folder ("data\bon_header.ini"),
// read like the settings files (a byte-order mark is honoured, valid UTF-8 is UTF-8, anything
// else Windows-1252) with its line breaks, each made CR LF (a file with CR-only or LF-only line
// ends prints its lines as lines). A missing or unreadable file
// gives "" (the receipt then prints an empty header or footer).
QString ReadTextFile(const HomeFolder& home, const QString& relativePath);
