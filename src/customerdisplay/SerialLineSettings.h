#pragma once
#include <QSerialPort>
#include <QString>

// The line settings of a serial port as the settings hold them: "9600,N,8,1" (speed, parity
// N/E/O/M/S, data bits 5..8, stop bits 1, 1.5 or 2). A part that is missing or cannot be read
// keeps its value of "9600,N,8,1".
struct SerialLineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    static SerialLineSettings parse(const QString& text);
    // Applies all four to an open port; false when the port refused one of them.
    bool applyTo(QSerialPort& port) const;
};
