/*
 * Reads TBL_TAX and answers lookups by rate, by key and by list position. The lookups share
 * read(), which appends the caller's WHERE and ORDER BY to one fixed column list, so a failed
 * statement reaches them as an empty list.
 */
#include "receipts/TaxRateStore.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

// Six decimals, the same precision at which selectIndex() compares.
QString TaxRate::text() const {
    return Money::formatNumber(rate, 6);
}

// whereAndOrder becomes part of the statement text; values belong in args, which are bound to its
// marks.
QList<TaxRate> TaxRateStore::read(const QString& whereAndOrder, const QVariantList& args,
                                  bool* ok) const {
    QList<TaxRate> out;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT ID, Tax, UST_SCHLUESSEL, bez, TaxKey, Taxkonto,"
                                           " Taxgegenkonto FROM TBL_TAX ") +
                                whereAndOrder,
                            args, &ran);
    while (ran && q.next()) {
        TaxRate r;
        r.id = q.value(0).toLongLong();
        r.rate = q.value(1).toDouble();
        r.key = q.value(2).toInt();
        r.name = q.value(3).toString();
        r.taxKey = q.value(4).toString();
        r.account = q.value(5).toString();
        r.contraAccount = q.value(6).toString();
        out.append(r);
    }
    if (ok)
        *ok = ran;
    return out;
}

QList<TaxRate> TaxRateStore::all(bool* ok) const {
    return read(QStringLiteral("ORDER BY UST_SCHLUESSEL, ID"), {}, ok);
}

// Counts rows, not keys: with the keys 1, 2, 2, 3, 4, 5 this ends at 4, while selectableRates()
// returns all six rows.
QList<TaxRate> TaxRateStore::offeredRates() const {
    return all().mid(0, 5);
}

QList<TaxRate> TaxRateStore::selectableRates(bool* ok) const {
    return read(
        QStringLiteral("WHERE UST_SCHLUESSEL IN (1, 2, 3, 4, 5) ORDER BY UST_SCHLUESSEL, ID"), {},
        ok);
}

int TaxRateStore::selectIndex(const QList<TaxRate>& rates, std::optional<double> rate) {
    int found = 0;
    if (!rate)
        return found;
    // Rates are compared as the list shows them, so 10.7 stored as 10.700000001 still matches.
    const double wanted = Money::roundHalfEven(*rate, 6);
    // No early exit, so the last match wins: rates 19, 7, 19 with 19 wanted give index 2.
    for (int i = 0; i < rates.size(); ++i)
        if (Money::roundHalfEven(rates.at(i).rate, 6) == wanted)
            found = i;
    return found;
}

QList<double> TaxRateStore::distinctRates() const {
    QList<double> out;
    // Sorting by Tax puts equal rates side by side, so comparing with the last one kept is enough:
    // 19, 7, 19 becomes 7, 19. The comparison is exact, without the rounding of selectIndex().
    for (const TaxRate& r : read(QStringLiteral("ORDER BY Tax"), {}, nullptr))
        if (out.isEmpty() || out.last() != r.rate)
            out.append(r.rate);
    return out;
}

// The database compares the rate exactly, so a value rounded for display may not find its row. 0
// also results from a failed statement.
int TaxRateStore::keyOfRate(double rate) const {
    const QList<TaxRate> rows = read(QStringLiteral("WHERE Tax = ? ORDER BY ID"), {rate}, nullptr);
    return rows.isEmpty() ? 0 : rows.first().key;
}

TaxRate TaxRateStore::byKey(int key) const {
    const QList<TaxRate> rows =
        read(QStringLiteral("WHERE UST_SCHLUESSEL = ? ORDER BY ID"), {key}, nullptr);
    return rows.isEmpty() ? TaxRate{} : rows.first();
}
