#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

// Where a raw printer document goes. One document is one job: open() (false when the target
// cannot be opened; nothing is sent then), one write() with the whole document, close().
// Failures after a successful open are silent, as with a printer spooler.
//
// The printer name of a slot ("BonPrinter") selects the kind:
// - a name starting with "/" is a device path (/dev/usb/lp0, /dev/ttyS0), written directly;
// - "file:" followed by a path writes the document to that file (created or appended to);
// - anything else is the name of a CUPS queue, which receives a raw job.
class RawSink {
public:
    virtual ~RawSink() = default;
    virtual bool open(const QString& documentName) = 0;
    virtual void write(const QByteArray& document) = 0;
    virtual void close() = 0;

    static std::unique_ptr<RawSink> forPrinter(const QString& printerName);
    // Names a receipt printer can be chosen from: the CUPS destinations in the order CUPS
    // reports them.
    static QStringList printerNames();
};

// The document name of every raw job.
inline const QString kRawJobName = QStringLiteral("AAAAAA");
