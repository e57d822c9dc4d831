/*
 * Turns a text such as "9600,N,8,1" into serial port values and sets them on a port. parse()
 * starts from the defaults and overwrites only what it can read, so it has no failure result:
 * "19200,E,9,2" gives 19200 baud, even parity and two stop bits, but keeps 8 data bits.
 */
#include "customerdisplay/SerialLineSettings.h"

#include <QStringList>

SerialLineSettings SerialLineSettings::parse(const QString& text) {
    SerialLineSettings s;
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    if (parts.size() > 0) {
        const int baud = parts.at(0).trimmed().toInt(&ok);
        if (ok && baud > 0)
            s.baudRate = baud;
    }
    if (parts.size() > 1) {
        const QString p = parts.at(1).trimmed().toUpper();
        if (p == QLatin1String("N"))
            s.parity = QSerialPort::NoParity;
        else if (p == QLatin1String("E"))
            s.parity = QSerialPort::EvenParity;
        else if (p == QLatin1String("O"))
            s.parity = QSerialPort::OddParity;
        else if (p == QLatin1String("M"))
            s.parity = QSerialPort::MarkParity;
        else if (p == QLatin1String("S"))
            s.parity = QSerialPort::SpaceParity;
    }
    if (parts.size() > 2) {
        const int bits = parts.at(2).trimmed().toInt(&ok);
        // The range is checked before the cast, since a cast would also accept numbers that the
        // enum does not have.
        if (ok && bits >= 5 && bits <= 8)
            s.dataBits = QSerialPort::DataBits(bits);
    }
    if (parts.size() > 3) {
        const QString stop = parts.at(3).trimmed();
        if (stop == QLatin1String("2"))
            s.stopBits = QSerialPort::TwoStop;
        else if (stop == QLatin1String("1.5"))
            s.stopBits = QSerialPort::OneAndHalfStop;
    }
    return s;
}

bool SerialLineSettings::applyTo(QSerialPort& port) const {
    bool ok = port.setBaudRate(baudRate);
    // The setter stands left of && so that it still runs after an earlier setting was refused.
    ok = port.setParity(parity) && ok;
    ok = port.setDataBits(dataBits) && ok;
    ok = port.setStopBits(stopBits) && ok;
    ok = port.setFlowControl(QSerialPort::NoFlowControl) && ok;
    return ok;
}
