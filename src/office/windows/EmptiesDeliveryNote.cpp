/*
 * Turns the rows of a return into a four-column table, adds the supplier's details and prints both
 * as one page job. The data is gathered before the job is opened, and the result of ending the job
 * is the function's result.
 */
#include "office/windows/EmptiesDeliveryNote.h"

#include "foundation/Session.h"
#include "office/SupplierAddressLines.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"
#include "printing/windows/PrintEmptiesNote.h"
#include "receipts/SupplierStore.h"

bool PrintEmptiesDeliveryNote(Session& session, QPrinter& printer, const QString& title,
                              qint64 supplierId, qint64 number, const ReportRows& rows) {
    if (!session.settings)
        return false;
    PageTable table;
    table.headers = {QString(), QStringLiteral("Leergut"), QStringLiteral("Preis pro St."),
                     QStringLiteral("Menge")};
    table.widths = {600, 4000, 1600, 1100};
    // The row's text fills the first, unnamed column, so cells must bring the other three in the
    // order of the headers.
    for (const ReportRow& r : rows)
        table.rows << QStringList{r.text} + r.cells;
    // Stays empty for supplier 0 and for a supplier that is not found; the note is printed all the
    // same.
    QString customerNumber;
    if (supplierId != 0)
        if (const std::optional<Supplier> s = SupplierStore(session).find(supplierId))
            customerNumber = s->text(Supplier::KundenNr);
    PageJob job(printer);
    if (!job.isOpen())
        return false;
    PrintEmptiesNote(job, *session.settings, table, title,
                     SupplierAddressLines(session, supplierId), customerNumber,
                     QString::number(number));
    return job.end();
}
