#include "SalesTotals.h"

#include "Money.h"

#include <cmath>

namespace {
// A number with at most `decimals` decimals, trailing zeros dropped, German decimal comma.
QString plainNumber(double value, int decimals) {
    QString t = QString::number(Money::roundHalfEven(value, decimals), 'f', decimals);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    if (t == QLatin1String("-0"))
        t = QStringLiteral("0");
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}
} // namespace

QString SalesTotals::rateText(double rate) {
    return plainNumber(rate, 4);
}

QString SalesTotals::countText(double count) {
    return plainNumber(count, 3);
}

qint64 SalesTotals::lineGrossCents(double quantity, double unitPrice) {
    return Money::toCents(quantity * unitPrice);
}

qint64 SalesTotals::lineNetCents(double quantity, double unitPrice, double rate) {
    // A rate of -100 % (only possible in damaged data) would divide by zero: such a line is
    // taken as untaxed.
    if (!(std::fabs(rate + 100.0) > 1e-9))
        return lineGrossCents(quantity, unitPrice);
    return Money::toCents(100.0 * quantity * unitPrice / (rate + 100.0));
}

double SalesTotals::rateKey(double rate) {
    return Money::roundHalfEven(rate, 4);
}

void SalesTotals::addRate(double rate) {
    const double key = rateKey(rate);
    for (const Rate& r : m_rates)
        if (r.rate == key)
            return;
    m_rates.append(Rate{key, rateText(key), 0, 0});
}

void SalesTotals::add(const LineGroups::Group& g) {
    if (g.kind == LineGroups::Voucher || g.lines <= 0)
        return;
    qint64 gross = g.grossCents;
    qint64 net = g.netCents;
    if (g.single) {
        gross = lineGrossCents(g.quantity, g.price) * g.lines;
        net = lineNetCents(g.quantity, g.price, g.rate) * g.lines;
    }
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
        const double quantity = g.single ? g.quantity * double(g.lines) : g.quantity;
        m_items += quantity;
        if (g.kind != LineGroups::Empties)
            m_goods += quantity;
    }
}
