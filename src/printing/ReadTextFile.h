#pragma once
#include <QString>

class HomeFolder;

// The whole content of a text file given relative to the program folder ("data\bon_header.ini"),
// read as Windows-1252 with its line breaks (CR LF) as they are. A missing or unreadable file
// gives "" (the receipt then prints an empty header or footer).
QString ReadTextFile(const HomeFolder& home, const QString& relativePath);
