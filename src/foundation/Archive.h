#pragma once
#include <QString>

// ZIP archives of database copies: standard archives that common tools open.
namespace Archive {
// Writes a new archive at archivePath holding the one file sourcePath, stored under its bare
// file name (no folders), not encrypted. An existing archive at that path is replaced only when
// the new one was written completely. True on success.
bool packFile(const QString& sourcePath, const QString& archivePath);
} // namespace Archive
