#include "printing/DevicePathSink.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
constexpr int kWriteWaitMs = 5000; // longest wait for a device that stops taking bytes
}

DevicePathSink::~DevicePathSink() {
    close();
}

bool DevicePathSink::open(const QString&) {
    close();
    // Non-blocking, so a serial line without carrier or a printer that is off cannot hang the
    // till; no O_CREAT, so a missing device is reported instead of becoming a file.
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_WRONLY | O_NOCTTY | O_NONBLOCK | O_APPEND | O_CLOEXEC);
    return m_fd >= 0;
}

void DevicePathSink::write(const QByteArray& document) {
    if (m_fd < 0)
        return;
    const char* p = document.constData();
    qsizetype left = document.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n > 0) {
            p += n;
            left -= n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pfd{m_fd, POLLOUT, 0};
            if (::poll(&pfd, 1, kWriteWaitMs) > 0)
                continue;
        }
        return; // device gone or not taking bytes: silent, as a spooler would be
    }
}

void DevicePathSink::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool DevicePathSink::writeOnce(const QString& path, const QByteArray& bytes) {
    DevicePathSink sink(path);
    if (!sink.open(QString()))
        return false;
    sink.write(bytes);
    sink.close();
    return true;
}
