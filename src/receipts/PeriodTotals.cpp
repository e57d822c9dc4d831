/*
 * Collects sales totals from line groups and lays them out as labelled report rows. addGroups has
 * to run before appendTakingsRows, which only formats what m_totals holds by then.
 */
#include "receipts/PeriodTotals.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>
#include <algorithm>

QDateTime PeriodTotals::oldestOpenReceipt(const QSqlDatabase& db) {
    bool ok = false;
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT Min(Datum) FROM tbl_bestellungen WHERE Zabschlag = 0"), {}, &ok);
    // Min over no rows still returns one row, holding NULL, so the NULL test is what detects that
    // no receipt is open.
    if (!ok || !q.next() || q.value(0).isNull())
        return {};
    return DateFormats::fromDb(q.value(0).toString());
}

QString PeriodTotals::amountText(qint64 cents, const QString& currency) {
    return Money::formatCents(cents) + QLatin1Char(' ') + currency;
}

// Registers the rates first, then adds the amounts: groups at 19, 7 and 19 percent give the rates
// 7 and 19. A rate is listed even if counts rejects its groups.
void PeriodTotals::addGroups(const QList<LineGroups::Group>& groups, const GroupTest& listsRate,
                             const GroupTest& counts) {
    QList<double> rates;
    for (const LineGroups::Group& g : groups)
        if (listsRate(g) && !rates.contains(g.rate))
            rates.append(g.rate);
    std::sort(rates.begin(), rates.end());
    for (double rate : rates)
        m_totals.addRate(rate);
    for (const LineGroups::Group& g : groups)
        if (counts(g))
            m_totals.add(g);
}

void PeriodTotals::appendTakingsRows(ReportRows* rows, const QString& currency,
                                     bool grossPerRate) const {
    // Amounts stay in whole cents until they are formatted here.
    auto add = [&](const QString& label, qint64 cents) {
        rows->append(ReportRow{label, {amountText(cents, currency)}});
    };
    add(QStringLiteral("Umsatz gesamt:"), m_totals.grossCents());
    if (grossPerRate)
        for (const SalesTotals::Rate& rate : m_totals.rates())
            add(QStringLiteral("davon mit MwSt.") + rate.text + QStringLiteral("%: "),
                rate.grossCents);
    add(QStringLiteral("Gesamt ohne MwSt.:"), m_totals.netCents());
    add(QStringLiteral("MwSt.insgesamt:"), m_totals.vatCents());
    for (const SalesTotals::Rate& rate : m_totals.rates())
        add(QStringLiteral("davon MwSt.") + rate.text + QStringLiteral("%: "), rate.vatCents);
}
