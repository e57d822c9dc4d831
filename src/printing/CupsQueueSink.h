#pragma once
#include "printing/RawSink.h"

// A raw job on a CUPS queue: cupsCreateJob, cupsStartDocument with CUPS_FORMAT_RAW, one
// cupsWriteRequestData, cupsFinishDocument. The server is the one libcups is configured for
// (CUPS_SERVER, client.conf, the local socket). A queue that does not exist, is stopped or
// rejects jobs counts as not openable.
//
// The name may be an instance as queueNames() lists it ("bon1/kopie"): the job goes to the
// instance's queue ("bon1"), with the bytes unchanged and none of the instance's options, so
// that an option such as copies can never print a voucher twice (CUPS accepts an instance
// name that no lpoptions file defines in the same way).
class CupsQueueSink : public RawSink {
public:
    explicit CupsQueueSink(const QString& name);
    ~CupsQueueSink() override;
    bool open(const QString& documentName) override;
    void write(const QByteArray& document) override;
    void close() override;

    // Names of the CUPS destinations (queues and instances), in the order CUPS gives them.
    static QStringList queueNames();

private:
    QString m_queue;    // the CUPS queue that receives the job
    QString m_instance; // "" for the queue itself
    QByteArray m_documentName;
    int m_job = 0;
    bool m_started = false;
};
