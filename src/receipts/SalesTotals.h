#pragma once
#include "receipts/LineGroups.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// The takings of a set of stored receipt lines, added up the way the interim report does it:
// every line is rounded to whole cents first (half to the even cent) and the cents are summed,
// so a total never depends on the order of the lines. The VAT of a rate is the sum of the
// per-line differences between gross and net, not the VAT of the rate's sum.
class SalesTotals {
public:
    struct Rate {
        double rate = 0; // rounded to 4 decimals
        QString text;    // "19", "7", "10,7"
        qint64 grossCents = 0;
        qint64 vatCents = 0;
    };

    // Adds a rate row (kept in the order added; a rate already present is not added twice).
    void addRate(double rate);
    // Adds a group of lines of sales receipts (no cash-in or cash-out). Voucher lines take no
    // part in the takings; voided and discount lines count in the amounts but not as items.
    void add(const LineGroups::Group& group);

    qint64 grossCents() const { return m_gross; }
    qint64 netCents() const { return m_net; }
    qint64 vatCents() const { return m_gross - m_net; }
    double itemCount() const { return m_items; }
    // Item count of the lines that are not returned empties ("LG").
    double goodsCount() const { return m_goods; }
    const QList<Rate>& rates() const { return m_rates; }

    // Gross and net of one line of the given amount (quantity x unit price), in cents, rounded
    // half to the even cent.
    static qint64 lineGrossCents(double amount);
    static qint64 lineNetCents(double amount, double rate);
    // A rate as the lists show it: "19", "7", "10,7".
    static QString rateText(double rate);
    // A count as a plain number: "12", "2,5".
    static QString countText(double count);
    // The key two rates are compared by (the rate rounded to 4 decimals).
    static double rateKey(double rate);

private:
    qint64 m_gross = 0;
    qint64 m_net = 0;
    double m_items = 0;
    double m_goods = 0;
    QList<Rate> m_rates;
};
