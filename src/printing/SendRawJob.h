#pragma once
#include <QByteArray>
#include <QString>

// Sends one whole document as a single raw job to the named printer (see RawSink for the
// kinds of names). False when the printer cannot be opened; nothing is sent then.
bool SendRawJob(const QString& printerName, const QByteArray& document);
