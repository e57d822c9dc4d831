/*
 * Chooses the sink by the form of the printer name; a blank name yields a null pointer, which
 * callers must check.
 */
#include "printing/RawSink.h"

#include "printing/CupsQueueSink.h"
#include "printing/DevicePathSink.h"
#include "printing/FileSink.h"

#include <QStringList>

std::unique_ptr<RawSink> RawSink::forPrinter(const QString& printerName) {
    const QString name = printerName.trimmed();
    if (name.isEmpty())
        return nullptr;
    if (name.startsWith(QLatin1Char('/')))
        return std::make_unique<DevicePathSink>(name);
    // The prefix is case-sensitive, and "file:" alone gives an empty path that FileSink::open
    // refuses.
    if (name.startsWith(QLatin1String("file:")))
        return std::make_unique<FileSink>(name.mid(5));
    return std::make_unique<CupsQueueSink>(name);
}

QStringList RawSink::printerNames() {
    return CupsQueueSink::queueNames();
}
