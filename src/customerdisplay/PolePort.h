#pragma once
#include <QByteArray>
#include <QString>

// The device behind the pole display's port name. Output never waits long and never fails
// loudly: a missing, busy or foreign device only means that nothing is shown.
namespace PolePort {
// "COM3:" loses its colons; a bare name is a device under /dev/, an absolute path is taken as
// it is. Empty for an empty or blank name (no pole display).
QString devicePath(const QString& portName);

// Opens the device, applies the line settings ("9600,N,8,1") when it is a serial port, writes
// the bytes and closes it again. A character device that is no serial port (a display chained
// behind a printer port) is written as it is; anything else (regular files, folders) is never
// written. False when the bytes did not all reach the device.
bool send(const QString& devicePath, const QString& lineSettings, const QByteArray& bytes);

// Start-up preparation: opens the serial port, applies the line settings and closes it again;
// false when the port is missing or busy. Qt SerialPort gives the port
// its previous settings back when it closes, so send() applies them again at every output.
bool prepare(const QString& devicePath, const QString& lineSettings);
} // namespace PolePort
