/*
 * Sends a document through open, write and close; the result tells only whether the opening
 * succeeded.
 */
#include "printing/SendRawJob.h"

#include "printing/RawSink.h"

bool SendRawJob(const QString& printerName, const QByteArray& document) {
    const std::unique_ptr<RawSink> sink = RawSink::forPrinter(printerName);
    if (!sink || !sink->open(kRawJobName))
        return false;
    sink->write(document);
    sink->close();
    return true;
}
