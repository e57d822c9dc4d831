/*
 * Adds up groups of equal lines in whole cents. A rate needs addRate() before add() is called:
 * add() only looks for an existing row, and a group with an unlisted rate raises the overall
 * totals alone.
 */
#include "receipts/SalesTotals.h"

#include "foundation/Money.h"

#include <cmath>

QString SalesTotals::rateText(double rate) {
    return Money::formatNumber(rate, 4);
}

QString SalesTotals::countText(double count) {
    return Money::formatNumber(count, 3);
}

qint64 SalesTotals::lineGrossCents(double amount) {
    return Money::toCents(amount);
}

qint64 SalesTotals::lineNetCents(double amount, double rate) {
    // A rate of -100 % (only possible in damaged data) would divide by zero: such a line is
    // taken as untaxed.
    if (!(std::fabs(rate + 100.0) > 1e-9))
        return lineGrossCents(amount);
    // The amount includes the tax: 11.90 at 19 % gives 1190 / 119 = 10.00, so 1000 cents.
    return Money::toCents(100.0 * amount / (rate + 100.0));
}

double SalesTotals::rateKey(double rate) {
    return Money::roundHalfEven(rate, 4);
}

void SalesTotals::addRate(double rate) {
    const double key = rateKey(rate);
    // Exact comparison of doubles works here because both sides were rounded by rateKey().
    for (const Rate& r : m_rates)
        if (r.rate == key)
            return;
    m_rates.append(Rate{key, rateText(key), 0, 0});
}

void SalesTotals::add(const LineGroups::Group& g) {
    if (g.kind == LineGroups::Voucher || g.lines <= 0)
        return;
    // One line is rounded before multiplying: three lines of 0.333 give 3 x 33 = 99 cents, not
    // 100.
    const qint64 gross = lineGrossCents(g.amount) * g.lines;
    const qint64 net = lineNetCents(g.amount, g.rate) * g.lines;
    m_gross += gross;
    m_net += net;
    const double key = rateKey(g.rate);
    for (Rate& r : m_rates) {
        if (r.rate == key) {
            r.grossCents += gross;
            r.vatCents += gross - net;
            break;
        }
    }
    if (!g.voided && g.kind != LineGroups::Discount) {
        m_items += g.quantity;
        if (g.kind != LineGroups::Empties)
            m_goods += g.quantity;
    }
}
