#pragma once
#include "RawSink.h"

// A raw job on a CUPS queue: cupsCreateJob, cupsStartDocument with CUPS_FORMAT_RAW, one
// cupsWriteRequestData, cupsFinishDocument. The server is the one libcups is configured for
// (CUPS_SERVER, client.conf, the local socket). A queue that does not exist, is stopped or
// rejects jobs counts as not openable.
class CupsQueueSink : public RawSink {
public:
    explicit CupsQueueSink(const QString& queue) : m_queue(queue) {}
    ~CupsQueueSink() override;
    bool open(const QString& documentName) override;
    void write(const QByteArray& document) override;
    void close() override;

    // Names of the CUPS destinations (queues and instances), in the order CUPS gives them.
    static QStringList queueNames();

private:
    QString m_queue;
    QByteArray m_documentName;
    int m_job = 0;
    bool m_started = false;
};
