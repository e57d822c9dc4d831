#pragma once
#include "receipts/ReportRow.h"

#include <QString>

class QPrinter;
struct Session;

// Prints the delivery note of a return of empties on printer (set up by the caller: the
// current page printer, or a PDF file in tests): the list's columns "", "Leergut",
// "Preis pro St.", "Menge", the supplier's address block (lines of underscores for supplier 0)
// and its customer number, the title with the return number. False when the printer could not
// be opened or the document not be finished.
bool PrintEmptiesDeliveryNote(Session& session, QPrinter& printer, const QString& title,
                              qint64 supplierId, qint64 number, const ReportRows& rows);
