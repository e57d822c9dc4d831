#pragma once
#include "receipts/PeriodTotals.h"
#include "receipts/ReportRow.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

struct Session;

// The interim takings report ("X-Abschlag") of one operator: the receipts of the operator that
// no daily closing has taken in yet (Zabschlag = 0), their gross takings split by VAT rate,
// net and VAT, the number of receipts and of items. It only reads.
//
// The rate rows are the distinct rates of the operator's lines whose receipts lie in the open
// period (start <= Datum < end); the sums run over all of the operator's unclosed receipts, so
// a rate that occurs only in unclosed receipts dated before the period start has no row of its
// own while its lines still count in the totals. Cash-in and cash-out receipts add nothing:
// no sums, no counts and no rate rows. Rates are listed in ascending order.
class XReport {
public:
    // Start of the open period: the end of the last daily closing; without one the oldest
    // unclosed receipt; without that (or on any error) now.
    static QDateTime periodStart(const QSqlDatabase& db, const QDateTime& now);

    // The report of operator `operatorId` for the period start .. end. Failing statements leave
    // their figures at 0.
    static XReport compute(const QSqlDatabase& db, const QString& operatorId,
                           const QDateTime& start, const QDateTime& end);
    // The report of the signed-on operator (or the given one) for the open period up to now.
    static XReport forOperator(const Session& session, const QString& operatorId);

    const PeriodTotals& period() const { return m_period; }
    const QDateTime& start() const { return m_period.start(); }
    const QDateTime& end() const { return m_period.end(); }
    const SalesTotals& totals() const { return m_period.totals(); }
    int receiptCount() const { return m_period.receiptCount(); }

    // The panel's rows in order (label; value), amounts as "1.234,56 " + currency.
    ReportRows rows(const QString& currency) const;

private:
    PeriodTotals m_period;
};
