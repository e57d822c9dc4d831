#pragma once
#include "foundation/Money.h"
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
    // The typed values the loader would fill from the database's numeric columns.
    double q = 0;
    double p = 0;
    Money::parse(quantity, &q);
    Money::parse(price, &p);
    r.line.kind = r.kind();
    r.line.code = plu;
    r.line.name = name;
    r.line.quantity = q;
    r.line.unitPriceCents = Money::toCents(p);
    return r;
}
