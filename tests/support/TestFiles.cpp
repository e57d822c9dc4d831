/*
 * Small helpers that report failure through their return value; bytes() gives the same empty array
 * for an unreadable file and an empty one.
 */
#include "TestFiles.h"

#include <QFile>
#include <QProcess>

namespace TestFiles {

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// -1 covers a failed start, a timeout and a crash; otherwise the result is unzip's own exit code.
int unzip(const QStringList& args, QString* out) {
    QProcess p;
    p.start(QStringLiteral("unzip"), args);
    if (!p.waitForFinished(60000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace TestFiles
