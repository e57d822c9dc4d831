#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Files and archives as the tests look at them.
namespace TestFiles {
// The whole file; empty when it is missing or unreadable.
QByteArray bytes(const QString& path);
// Writes the bytes as the whole file; false when that failed.
bool write(const QString& path, const QByteArray& bytes);
// Runs the command-line unzip with the arguments: its exit code (-1 when it did not run to the
// end) and, when asked, its standard output.
int unzip(const QStringList& args, QString* out = nullptr);
} // namespace TestFiles
