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

void SalesTotals::addRate(double rate) {
    const QString text = rateText(rate);
    for (const Rate& r : m_rates)
        if (r.text == text)
            return;
    m_rates.append(Rate{rate, text, 0, 0});
}

bool SalesTotals::countsInTakings(const QString& plu) {
    return plu != QLatin1String("GSA") && plu != QLatin1String("GS") && plu != QLatin1String("SGS");
}

bool SalesTotals::countsAsItem(const QString& plu, bool voided) {
    return !voided && plu != QLatin1String("ZWRT") && plu != QLatin1String("ART") &&
           plu != QLatin1String("KRT");
}

void SalesTotals::addLine(const QString& plu, double quantity, double unitPrice, double rate,
                          bool voided, qint64 count) {
    if (!countsInTakings(plu) || count <= 0)
        return;
    const qint64 gross = lineGrossCents(quantity, unitPrice);
    const qint64 net = lineNetCents(quantity, unitPrice, rate);
    m_gross += gross * count;
    m_net += net * count;
    const QString text = rateText(rate);
    for (Rate& r : m_rates) {
        if (r.text == text) {
            r.grossCents += gross * count;
            r.vatCents += (gross - net) * count;
            break;
        }
    }
    if (countsAsItem(plu, voided)) {
        m_items += quantity * double(count);
        if (plu != QLatin1String("LG"))
            m_goods += quantity * double(count);
    }
}
