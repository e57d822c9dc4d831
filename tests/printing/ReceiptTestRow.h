#pragma once
#include "receipts/LineRecord.h"

// A row of the register's line list as the receipt tests need it.
inline LineRecord receiptRow(const QString& name, const QString& quantity, const QString& price,
                             const QString& total, const QString& rate = QStringLiteral("19"),
                             const QString& plu = QStringLiteral("LG")) {
    LineRecord r;
    r.set(LineRecord::Plu, plu);
    r.set(LineRecord::Name, name);
    r.set(LineRecord::Quantity, quantity);
    r.set(LineRecord::UnitPrice, price);
    r.set(LineRecord::Rate, rate);
    r.set(LineRecord::LineTotal, total);
    return r;
}
