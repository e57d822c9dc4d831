#pragma once
#include "receipts/LineKind.h"

#include <QString>
#include <QtGlobal>

// One stored receipt line as typed values: its ID, kind and code, amounts in cents and the
// quantity. The register's line list shows it as a LineRecord (LineRecord::of).
struct ReceiptLine {
    qint64 id = 0;
    LineKind kind = LineKind::Article;
    QString code; // PLU as stored: a kind code or the article's ID
    QString name;
    QString ean;     // prodEAN ("LG": the deposit kind's ID; "GS"/"GSA": voucher code)
    QString taxKey;  // ProdTaxID as stored, "" when NULL
    double rate = 0; // VAT rate in percent
    double quantity = 0;
    qint64 unitPriceCents = 0;

    // Unit price x quantity, rounded half to the even cent.
    qint64 totalCents() const;
};
