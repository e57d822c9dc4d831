#pragma once
#include "printing/RawSink.h"

#include <QFile>

// A document written to a file (printer name "file:/path/x.prn"): the file is created when
// missing and each job is appended, as a printer would print one job after the other. Used to
// look at documents without a printer and by the tests.
class FileSink : public RawSink {
public:
    explicit FileSink(const QString& path) : m_file(path) {}
    bool open(const QString& documentName) override;
    void write(const QByteArray& document) override;
    void close() override;

private:
    QFile m_file;
};
