#pragma once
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
        double rate = 0;
        QString text; // "19", "7", "10,7"
        qint64 grossCents = 0;
        qint64 vatCents = 0;
    };

    // Adds a rate row (kept in the order added; a rate already present is not added twice).
    void addRate(double rate);
    // Whether a line of this kind takes part in the takings: voucher lines ("GS", "GSA", "SGS")
    // do not.
    static bool countsInTakings(const QString& plu);
    // Whether a counted line adds its quantity to the item count: voided lines and discount
    // lines ("ZWRT", "ART", "KRT") do not.
    static bool countsAsItem(const QString& plu, bool voided);
    // Adds `count` identical lines of a receipt that is a sale (no cash-in or cash-out).
    // Lines that do not take part in the takings are ignored.
    void addLine(const QString& plu, double quantity, double unitPrice, double rate, bool voided,
                 qint64 count = 1);

    qint64 grossCents() const { return m_gross; }
    qint64 netCents() const { return m_net; }
    qint64 vatCents() const { return m_gross - m_net; }
    double itemCount() const { return m_items; }
    // Item count of the lines that are not returned empties ("LG").
    double goodsCount() const { return m_goods; }
    const QList<Rate>& rates() const { return m_rates; }

    // Gross and net of one line, in cents.
    static qint64 lineGrossCents(double quantity, double unitPrice);
    static qint64 lineNetCents(double quantity, double unitPrice, double rate);
    // A rate as the lists show it: "19", "7", "10,7".
    static QString rateText(double rate);
    // A count as a plain number: "12", "2,5".
    static QString countText(double count);

private:
    qint64 m_gross = 0;
    qint64 m_net = 0;
    double m_items = 0;
    double m_goods = 0;
    QList<Rate> m_rates;
};
