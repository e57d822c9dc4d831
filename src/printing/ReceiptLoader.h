#pragma once
#include "printing/ReceiptHead.h"
#include "receipts/LineRecord.h"
#include "receipts/ReceiptHeadRecord.h"

#include <QSqlDatabase>
#include <QString>

// Turns a stored receipt of this register back into a head record and a line list in the
// layout of the register's line list, so that printing treats both alike. Used right after
// booking (the last-receipt list that is printed), by the receipt history and by the cash
// journal's receipt copies.
class ReceiptLoader {
public:
    ReceiptLoader(const QSqlDatabase& db, const QString& registerId);

    // byNumber: key is the Rechnungsnr; otherwise the head's ID. Database errors leave the
    // values empty.
    ReceiptHeadRecord loadReceiptHead(const QString& key, bool byNumber) const;
    // The lines of the head, ordered by code; consecutive lines with equal code, name and
    // price become one row with the summed quantity.
    LineList loadReceiptLines(const QString& headId) const;

    // A stored head as the receipt printout takes it for a reprint (stored date, register,
    // payment method, customer, voucher code as barcode digits).
    static ReceiptHead printHead(const ReceiptHeadRecord& head);

    // Quantity text as the line list shows it: "3", "0,5".
    static QString quantityText(double quantity);
    // Rate text as the line list shows it: "19", "10,7".
    static QString rateText(double rate);

private:
    QSqlDatabase m_db;
    QString m_registerId;
};
