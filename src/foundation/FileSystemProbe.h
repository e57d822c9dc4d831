#pragma once
#include <QString>

// What the till asks the operating system about the place of a file: the kind of file system
// (a network file system cannot keep an SQLite write-ahead log consistent between machines) and
// why nothing can be written there. Tests give the Database a probe of their own to stand in
// for a network drive.
class FileSystemProbe {
public:
    enum class WriteProblem { None, NoPermission, DiskFull, Other };

    virtual ~FileSystemProbe() = default;

    // statfs() f_type of the file system holding path (or of its nearest existing folder);
    // 0 when it cannot be asked.
    virtual long fileSystemType(const QString& path) const;
    // Name of the network file system holding path ("NFS", "SMB/CIFS" ...); "" for a local one.
    QString networkFileSystem(const QString& path) const;
    static QString networkName(long fileSystemType);

    // Tries to write a few kilobytes into folder (a probe file that is removed again) and says
    // what stood in the way.
    static WriteProblem writeProblem(const QString& folder);
    // German description of a write problem in folder; "" for None.
    static QString describe(WriteProblem problem, const QString& folder);

    // The probe of the running program.
    static const FileSystemProbe& system();
};
