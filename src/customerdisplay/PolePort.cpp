/*
 * Sends bytes to the character device behind a port name and limits the wait for the output to one
 * second. send() tries the device as a serial port first and falls back to a plain non-blocking
 * write only when the open error says that it is no terminal; a busy or missing port ends the
 * attempt. devicePath() only builds a path, so send() and prepare() check the device themselves.
 * No handle or state is kept between calls.
 */
#include "customerdisplay/PolePort.h"

#include "customerdisplay/SerialLineSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSerialPort>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int kWriteTimeoutMs = 1000;

// stat() follows symbolic links, so a link to a serial device counts as one. A missing path makes
// stat() fail and gives false.
bool isCharacterDevice(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A serial port: opened through Qt SerialPort, which takes the port's lock and makes it raw.
// Returns 1 on success, 0 when the port is busy or missing, -1 when it is no serial port.
int sendSerial(const QString& path, const QString& lineSettings, const QByteArray& bytes,
               bool* written) {
    QSerialPort port;
    port.setPortName(path);
    if (!port.open(QIODevice::WriteOnly)) {
        switch (port.error()) {
        case QSerialPort::DeviceNotFoundError:
        case QSerialPort::PermissionError: // busy: another program holds the port's lock
        case QSerialPort::OpenError:
        case QSerialPort::ResourceError:
            return 0;
        default: // not a terminal (a printer port, for example): written as it is
            return -1;
        }
    }
    SerialLineSettings::parse(lineSettings).applyTo(port);
    bool ok = true;
    if (!bytes.isEmpty()) {
        ok = port.write(bytes) == bytes.size();
        QElapsedTimer timer;
        timer.start();
        // Each wait gets only what is left of the limit: after 300 ms the next one lasts at most
        // 700 ms. Bytes still queued at the end count as a failure.
        while (ok && port.bytesToWrite() > 0 && timer.elapsed() < kWriteTimeoutMs)
            if (!port.waitForBytesWritten(int(kWriteTimeoutMs - timer.elapsed())))
                break;
        ok = ok && port.bytesToWrite() == 0;
    }
    port.close();
    *written = ok;
    return 1;
}

// Any other character device: written without blocking, for at most the write timeout.
bool sendRaw(const QString& path, const QByteArray& bytes) {
    // O_NONBLOCK keeps open() and write() from hanging on a device that is not ready; O_NOCTTY
    // keeps a terminal device from becoming the process's controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    // Checked again on the open descriptor, because the path could have come to mean something
    // else since the check in send().
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) {
        ::close(fd);
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    qsizetype done = 0;
    while (done < bytes.size() && timer.elapsed() < kWriteTimeoutMs) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // A full buffer or an interrupting signal is no failure: poll() then waits until the
        // device takes more or the time is up.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            break;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, int(qMax<qint64>(1, kWriteTimeoutMs - timer.elapsed())));
    }
    ::close(fd);
    return done == bytes.size();
}
} // namespace

QString PolePort::devicePath(const QString& portName) {
    QString name = portName;
    name.remove(QLatin1Char(':'));
    // Trimmed after the colons are gone, so "ttyS0 :" becomes "/dev/ttyS0" without a blank at its
    // end.
    name = name.trimmed();
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name))
        return name;
    return QStringLiteral("/dev/") + name;
}

bool PolePort::send(const QString& devicePath, const QString& lineSettings,
                    const QByteArray& bytes) {
    if (devicePath.isEmpty() || !isCharacterDevice(devicePath))
        return false;
    bool written = false;
    const int serial = sendSerial(devicePath, lineSettings, bytes, &written);
    // Only -1 goes on to sendRaw(). With 0 the flag was not touched and is still false.
    if (serial >= 0)
        return written;
    return sendRaw(devicePath, bytes);
}

bool PolePort::prepare(const QString& devicePath, const QString& lineSettings) {
    if (devicePath.isEmpty() || !isCharacterDevice(devicePath))
        return false;
    QSerialPort port;
    port.setPortName(devicePath);
    if (!port.open(QIODevice::WriteOnly))
        return false;
    SerialLineSettings::parse(lineSettings).applyTo(port);
    port.close();
    return true;
}
