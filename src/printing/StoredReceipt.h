#pragma once
#include "LineRecord.h"
#include "ReceiptHead.h"

#include <QSqlDatabase>
#include <QString>

// Turns a stored receipt back into a head and a line list in the register's line layout, so
// that printing treats a booked and a stored receipt alike. Used by the reprint; the register
// can use it to load the receipt it has just booked.
namespace StoredReceipt {
// The TBL_BESTELLUNGEN row of this register by receipt number (byNumber) or by its ID;
// a head with an empty id when there is none.
ReceiptHead loadHead(const QSqlDatabase& db, const QString& key, bool byNumber,
                     const QString& registerId);
// The TBL_VWAREN rows of the head (BonNr = head ID) of this register, ordered by prodEAN;
// consecutive rows of equal prodEAN, PRODNAME and ProdPrice become one row with the summed
// quantity. Cells: key = ID of the first row, PLU, name, quantity, unit price and line total
// in the money pattern (line total "" when the price is 0), rate, EAN, tax key.
LineList loadLines(const QSqlDatabase& db, const QString& headId, const QString& registerId);
// A quantity or a rate as the line list shows it: "2", "0,5", "10,7".
QString numberText(double value);
} // namespace StoredReceipt
