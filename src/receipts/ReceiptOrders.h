#pragma once
#include <QSqlDatabase>
#include <QString>

class Clock;

// The TBL_ORDERS rows of receipts in progress: one row per open receipt; its OID is the
// tpBonID of the receipt's TBL_TEMP lines.
namespace ReceiptOrders {
// Appends an open order row for the operator (O_NR = orderNumber, not parked) and returns its
// OID; 0 when the row could not be written.
qint64 start(const QSqlDatabase& db, const Clock& clock, const QString& operatorId,
             int orderNumber = 0);
} // namespace ReceiptOrders
