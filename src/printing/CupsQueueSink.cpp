/*
 * Sends one raw document to a CUPS queue in the order open(), write(), close(). m_job is nonzero
 * while a job is held, and m_started tells whether its document was begun. Those two decide
 * whether close() finishes the document or cancels the empty job.
 */
#include "printing/CupsQueueSink.h"

#include <QStringList>
#include <cups/cups.h>

CupsQueueSink::CupsQueueSink(const QString& name) {
    // Queue names cannot contain "/", so the first one separates an instance.
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    // "bon1/kopie" has its slash at 4, giving queue "bon1" and instance "kopie".
    m_queue = slash < 0 ? name : name.left(slash);
    m_instance = slash < 0 ? QString() : name.mid(slash + 1);
}

CupsQueueSink::~CupsQueueSink() {
    // Keeps a job that never received a document from staying in the queue. After close() m_job is
    // 0, so nothing is cancelled twice.
    if (m_job != 0 && !m_started)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_queue.toUtf8().constData(), m_job, 0);
}

bool CupsQueueSink::open(const QString& documentName) {
    const QByteArray queue = m_queue.toUtf8();
    const QByteArray instance = m_instance.toUtf8();
    if (queue.isEmpty())
        return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                         instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return false;
    // Both strings belong to dest, so they must be evaluated before cupsFreeDests(). A missing
    // option does not count against the queue.
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool stopped = state && qstrcmp(state, "5") == 0; // IPP_PSTATE_STOPPED
    const bool rejecting = accepting && qstrcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (stopped || rejecting)
        return false;
    m_documentName = documentName.toUtf8();
    // Passing no options here keeps the instance's own settings out of the job; the instance
    // serves just for the lookup above.
    m_job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), m_documentName.constData(), 0, nullptr);
    return m_job != 0;
}

void CupsQueueSink::write(const QByteArray& document) {
    // One document per job: a second write is ignored, as is a write without an open job.
    if (m_job == 0 || m_started)
        return;
    const QByteArray queue = m_queue.toUtf8();
    // If the start is refused, m_started stays false and close() cancels the job.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), m_job, m_documentName.constData(),
                          CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return;
    m_started = true;
    cupsWriteRequestData(CUPS_HTTP_DEFAULT, document.constData(), size_t(document.size()));
}

void CupsQueueSink::close() {
    if (m_job == 0)
        return;
    const QByteArray queue = m_queue.toUtf8();
    if (m_started)
        cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    else
        cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), m_job, 0);
    m_job = 0;
    m_started = false;
}

QStringList CupsQueueSink::queueNames() {
    QStringList names;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        // Joined with "/" so that the constructor can split the name again.
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        names.append(name);
    }
    cupsFreeDests(count, dests);
    return names;
}
