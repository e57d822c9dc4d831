#include "foundation/FileSystemProbe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {
// statfs() f_type values of file systems that live on another machine.
struct NetworkType {
    unsigned long magic;
    const char* name;
};
constexpr NetworkType kNetworkTypes[] = {
    {0x6969UL, "NFS"},          {0x517BUL, "SMB"},      {0xFF534D42UL, "SMB/CIFS"},
    {0xFE534D42UL, "SMB2"},     {0x5346414FUL, "AFS"},  {0x73757245UL, "Coda"},
    {0x564CUL, "NCP (Novell)"}, {0x00C36400UL, "Ceph"}, {0x01021997UL, "9P"},
};
constexpr unsigned long kFuseMagic = 0x65735546UL;
// FUSE file systems that reach other machines (the subtype after "fuse." in the mount table);
// a local FUSE file system (ntfs-3g on a USB disk, for example) is not one of them.
const char* const kNetworkFuse[] = {"sshfs", "rclone",     "s3fs",     "gcsfuse",
                                    "davfs", "gvfsd-fuse", "smbnetfs", "curlftpfs"};

// The nearest part of path that exists (a file that is still to be made lives in its folder).
QString existingAncestor(const QString& path) {
    QFileInfo info(path);
    QString p = info.absoluteFilePath();
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString parent = QFileInfo(p).absolutePath();
        if (parent == p)
            break;
        p = parent;
    }
    return p;
}

// Subtype of the FUSE mount that holds path ("sshfs"), from the kernel's mount table.
QString fuseSubtype(const QString& path) {
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly))
        return {};
    const QString target = QFileInfo(existingAncestor(path)).canonicalFilePath();
    QString best;
    QString bestType;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3)
            continue;
        // Blanks in mount points are written as \040.
        const QString point = QString::fromUtf8(f[1]).replace(QStringLiteral("\\040"), QStringLiteral(" "));
        const bool inside = target == point || point == QLatin1String("/") ||
                            target.startsWith(point + QLatin1Char('/'));
        if (inside && point.size() >= best.size()) {
            best = point;
            bestType = QString::fromUtf8(f[2]);
        }
    }
    return bestType.startsWith(QLatin1String("fuse.")) ? bestType.mid(5) : QString();
}
} // namespace

long FileSystemProbe::fileSystemType(const QString& path) const {
    struct statfs s {};
    if (::statfs(QFile::encodeName(existingAncestor(path)).constData(), &s) != 0)
        return 0;
    return long(s.f_type);
}

QString FileSystemProbe::networkName(long fileSystemType) {
    const unsigned long magic = static_cast<unsigned long>(fileSystemType) & 0xFFFFFFFFUL;
    for (const NetworkType& t : kNetworkTypes)
        if (t.magic == magic)
            return QString::fromLatin1(t.name);
    return {};
}

QString FileSystemProbe::networkFileSystem(const QString& path) const {
    const long type = fileSystemType(path);
    const QString name = networkName(type);
    if (!name.isEmpty())
        return name;
    if ((static_cast<unsigned long>(type) & 0xFFFFFFFFUL) == kFuseMagic) {
        const QString sub = fuseSubtype(path);
        for (const char* n : kNetworkFuse)
            if (sub == QLatin1String(n))
                return QStringLiteral("FUSE (%1)").arg(sub);
    }
    return {};
}

FileSystemProbe::WriteProblem FileSystemProbe::writeProblem(const QString& folder) {
    const QString dir = existingAncestor(folder);
    // Named after the process: registers sharing the folder do not meet on one probe file.
    const QByteArray probe =
        QFile::encodeName(QDir(dir).filePath(QStringLiteral(".schreibprobe-%1").arg(::getpid())));
    auto fromErrno = [](int e) {
        switch (e) {
        case EACCES:
        case EPERM:
        case EROFS:
            return WriteProblem::NoPermission;
        case ENOSPC:
        case EDQUOT:
            return WriteProblem::DiskFull;
        default:
            return WriteProblem::Other;
        }
    };
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return fromErrno(errno);
    // A few pages, so a disk with a handful of bytes left counts as full.
    const QByteArray block(16 * 1024, '\0');
    WriteProblem result = WriteProblem::None;
    if (::write(fd, block.constData(), size_t(block.size())) != block.size() || ::fsync(fd) != 0)
        result = fromErrno(errno == 0 ? ENOSPC : errno);
    ::close(fd);
    ::unlink(probe.constData());
    return result;
}

QString FileSystemProbe::describe(WriteProblem problem, const QString& folder) {
    switch (problem) {
    case WriteProblem::None:
        return {};
    case WriteProblem::NoPermission:
        return QStringLiteral("Keine Schreibberechtigung: Im Ordner '%1' darf die Kasse nichts "
                              "speichern (schreibgeschützt).")
            .arg(QDir::toNativeSeparators(folder));
    case WriteProblem::DiskFull:
        return QStringLiteral("Der Datenträger ist voll: Im Ordner '%1' ist kein Platz mehr frei.")
            .arg(QDir::toNativeSeparators(folder));
    case WriteProblem::Other:
        break;
    }
    return QStringLiteral("Im Ordner '%1' kann nichts gespeichert werden.")
        .arg(QDir::toNativeSeparators(folder));
}

const FileSystemProbe& FileSystemProbe::system() {
    static const FileSystemProbe probe;
    return probe;
}
