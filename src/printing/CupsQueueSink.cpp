/*
 * Sends one raw document to a CUPS queue through function pointers resolved from libcups at run
 * time. open() checks the destination and creates a job, write() starts the job's single document
 * and sends the bytes, and close() finishes it or cancels a job that got no document. m_job and
 * m_started carry that state between the calls, so they must come in this order. Without libcups,
 * open() fails and queueNames() returns an empty list.
 */
#include "printing/CupsQueueSink.h"

#include "foundation/SystemLibrary.h"

#include <QStringList>
#include <cups/cups.h>

#include <optional>

namespace {
// libcups is opened with the first receipt printer job or list (SystemLibrary).
struct Cups {
    // decltype takes each signature from cups.h without calling the function directly, so a
    // pointer always matches the header's declaration.
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsGetOption) getOption = nullptr;
    decltype(&cupsGetDests2) getDests = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsCreateJob) createJob = nullptr;
    decltype(&cupsStartDocument) startDocument = nullptr;
    decltype(&cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&cupsFinishDocument) finishDocument = nullptr;
    decltype(&cupsCancelJob2) cancelJob = nullptr;
};

std::optional<Cups> openCups() {
    static SystemLibrary library(QStringLiteral("cups"), 2, QStringLiteral("libcups2"));
    Cups c;
    // All or nothing: the chain stops at the first symbol that cannot be resolved, and callers
    // never get a partly filled table.
    const bool all = library.resolve(c.getNamedDest, "cupsGetNamedDest") &&
                     library.resolve(c.getOption, "cupsGetOption") &&
                     library.resolve(c.getDests, "cupsGetDests2") &&
                     library.resolve(c.freeDests, "cupsFreeDests") &&
                     library.resolve(c.createJob, "cupsCreateJob") &&
                     library.resolve(c.startDocument, "cupsStartDocument") &&
                     library.resolve(c.writeRequestData, "cupsWriteRequestData") &&
                     library.resolve(c.finishDocument, "cupsFinishDocument") &&
                     library.resolve(c.cancelJob, "cupsCancelJob2");
    if (all)
        return c;
    qWarning("%s", qPrintable(library.missingText()));
    return std::nullopt;
}

// Null without libcups: then no queue is listed and none opens.
const Cups* cupsApi() {
    return openedOnce<Cups, openCups>();
}
} // namespace

CupsQueueSink::CupsQueueSink(const QString& name) {
    // Queue names cannot contain "/", so the first one separates an instance.
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    m_queue = slash < 0 ? name : name.left(slash);
    m_instance = slash < 0 ? QString() : name.mid(slash + 1);
}

CupsQueueSink::~CupsQueueSink() {
    // A job that never got its document is cancelled here if close() was not called. A nonzero
    // m_job implies that open() had the library, hence no null check.
    if (m_job != 0 && !m_started)
        cupsApi()->cancelJob(CUPS_HTTP_DEFAULT, m_queue.toUtf8().constData(), m_job, 0);
}

bool CupsQueueSink::open(const QString& documentName) {
    const QByteArray queue = m_queue.toUtf8();
    const QByteArray instance = m_instance.toUtf8();
    const Cups* api = cupsApi();
    if (queue.isEmpty() || !api)
        return false;
    // The instance matters only for this lookup; the job below is created on m_queue alone.
    cups_dest_t* dest = api->getNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                          instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return false;
    // Both results point into dest's options, so they must be compared before freeDests. An option
    // that is absent gives null and does not block the job.
    const char* state = api->getOption("printer-state", dest->num_options, dest->options);
    const char* accepting =
        api->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool stopped = state && qstrcmp(state, "5") == 0; // IPP_PSTATE_STOPPED
    const bool rejecting = accepting && qstrcmp(accepting, "false") == 0;
    api->freeDests(1, dest);
    if (stopped || rejecting)
        return false;
    m_documentName = documentName.toUtf8();
    m_job = api->createJob(CUPS_HTTP_DEFAULT, queue.constData(), m_documentName.constData(), 0,
                           nullptr);
    return m_job != 0;
}

void CupsQueueSink::write(const QByteArray& document) {
    if (m_job == 0 || m_started)
        return;
    const QByteArray queue = m_queue.toUtf8();
    // The final 1 marks this as the job's last document, which is why a second write() is ignored.
    // On any other status m_started stays false and close() cancels the job.
    if (cupsApi()->startDocument(CUPS_HTTP_DEFAULT, queue.constData(), m_job,
                                 m_documentName.constData(), CUPS_FORMAT_RAW,
                                 1) != HTTP_STATUS_CONTINUE)
        return;
    // Set before the data is sent, so close() finishes the started document whatever
    // writeRequestData returns.
    m_started = true;
    cupsApi()->writeRequestData(CUPS_HTTP_DEFAULT, document.constData(), size_t(document.size()));
}

void CupsQueueSink::close() {
    if (m_job == 0)
        return;
    const QByteArray queue = m_queue.toUtf8();
    if (m_started)
        cupsApi()->finishDocument(CUPS_HTTP_DEFAULT, queue.constData());
    else
        cupsApi()->cancelJob(CUPS_HTTP_DEFAULT, queue.constData(), m_job, 0);
    // Zero means no open job: a repeated close() and the destructor then do nothing.
    m_job = 0;
    m_started = false;
}

QStringList CupsQueueSink::queueNames() {
    QStringList names;
    const Cups* api = cupsApi();
    if (!api)
        return names;
    cups_dest_t* dests = nullptr;
    const int count = api->getDests(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        // instance is null for the queue itself. The joined form, such as "bon1/kopie", is what
        // the constructor splits again.
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        names.append(name);
    }
    api->freeDests(count, dests);
    return names;
}
