#pragma once
#include <QString>
#include <optional>

// One state of a file on disk: which file (device, inode), its size and its modification and
// change times as the file system keeps them (in steps of a few milliseconds on Linux). A file
// replaced (new inode) or written later (new change time) gets another stamp, so a document
// read from a file need not be parsed again while the stamp stays the same. Only a second
// writer changing the file in place to the same size within one such step goes unseen.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    // Empty when the file is missing or cannot be looked at.
    static std::optional<FileStamp> of(const QString& path);

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
