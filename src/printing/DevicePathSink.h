#pragma once
#include "printing/RawSink.h"

// A printer or drawer attached to a device file (/dev/usb/lp0, /dev/ttyS0): the document is
// written straight to it. Only an existing path is opened, never created; opening and writing
// never wait longer than a few seconds for a device that does not take the bytes.
class DevicePathSink : public RawSink {
public:
    explicit DevicePathSink(const QString& path) : m_path(path) {}
    ~DevicePathSink() override;
    bool open(const QString& documentName) override;
    void write(const QByteArray& document) override;
    void close() override;

    // Opens, writes and closes; false when the device could not be opened.
    static bool writeOnce(const QString& path, const QByteArray& bytes);

private:
    QString m_path;
    int m_fd = -1;
};
