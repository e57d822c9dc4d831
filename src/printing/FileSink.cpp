/*
 * Appends documents to one file; with an empty path open fails, and write and close then do
 * nothing.
 */
#include "printing/FileSink.h"

bool FileSink::open(const QString&) {
    if (m_file.fileName().isEmpty())
        return false;
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void FileSink::write(const QByteArray& document) {
    if (m_file.isOpen())
        m_file.write(document);
}

void FileSink::close() {
    if (m_file.isOpen())
        m_file.close();
}
