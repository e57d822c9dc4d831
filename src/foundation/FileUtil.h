#pragma once
#include <QByteArray>
#include <QString>

class QDateTime;

namespace FileUtil {
// false for an empty path; otherwise whether a file is there.
bool fileExists(const QString& path);
// Copies the whole source file over the target. The target is replaced atomically (temporary
// file + rename), so a crash or a full disk never leaves it truncated; false on any error.
bool copyWholeFile(const QString& source, const QString& target);
// Writes bytes to path through a temporary file beside it ("NAME.leergut-tmp-XXXXXX", flushed
// to the disk) renamed over the target, keeping the target's permissions. False when the
// folder is missing or not writable, the target is write-protected, or any write fails; the
// old file is then left whole.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
// Removes the temporary files of writeFileAtomically in folder that a program ended while
// writing left behind, when they are older than before (so never one another program is
// writing now); no other file. Returns how many were removed.
int removeStrayTemporaries(const QString& folder, const QDateTime& before);
// True when the file exists and its owner may not write it (the read-only mark).
bool isWriteProtected(const QString& path);
// Reads a whole file; false when it cannot be read.
bool readWholeFile(const QString& path, QByteArray* bytes);
} // namespace FileUtil
