#pragma once
#include <QString>

#include <functional>

// ZIP archives of database copies: standard archives that common tools open.
namespace Archive {
// Writes a new archive at archivePath holding the one file sourcePath, stored under its bare
// file name (no folders), not encrypted. An existing archive at that path is replaced only when
// the new one was written completely. True on success.
bool packFile(const QString& sourcePath, const QString& archivePath);

// Receives the unpacked bytes piece by piece; false stops the reading.
using Sink = std::function<bool(const char* data, qint64 size)>;
// Reads the one entry of an archive made by packFile to its end: the archive's directory must
// be consistent, hold exactly one entry under a bare file name, and the entry's bytes must match
// its size and CRC-32. The bytes go to sink (may be empty). On success *entryName is the name;
// on failure *error says in German why the archive is damaged.
bool readEntry(const QString& archivePath, const Sink& sink, QString* entryName, QString* error);
// Unpacks the one entry into the new file targetPath (never over an existing file). A failure
// removes what was written.
bool unpackTo(const QString& archivePath, const QString& targetPath, QString* error);
} // namespace Archive
