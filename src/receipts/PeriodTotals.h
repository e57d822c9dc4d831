#pragma once
#include "receipts/LineGroups.h"
#include "receipts/ReportRow.h"
#include "receipts/SalesTotals.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>

// The takings of an open period (start .. end): the sales totals split by VAT rate and the
// number of receipts. The X report and the takings overview both build one; they differ only
// in which receipts and lines they read.
class PeriodTotals {
public:
    using GroupTest = std::function<bool(const LineGroups::Group&)>;

    PeriodTotals() = default;
    PeriodTotals(const QDateTime& start, const QDateTime& end) : m_start(start), m_end(end) {}

    // Date of the oldest receipt that no daily closing has taken in yet; invalid when there is
    // none or the statement failed.
    static QDateTime oldestOpenReceipt(const QSqlDatabase& db);
    // "1.234,56 " + currency.
    static QString amountText(qint64 cents, const QString& currency);

    // The rate rows are the distinct rates of the groups that listsRate accepts, ascending;
    // the totals add the groups that counts accepts.
    void addGroups(const QList<LineGroups::Group>& groups, const GroupTest& listsRate,
                   const GroupTest& counts);
    void setReceiptCount(int count) { m_receipts = count; }

    const QDateTime& start() const { return m_start; }
    const QDateTime& end() const { return m_end; }
    const SalesTotals& totals() const { return m_totals; }
    int receiptCount() const { return m_receipts; }

    // "Umsatz gesamt:", with grossPerRate the gross of each rate ("davon mit MwSt.19%: "),
    // "Gesamt ohne MwSt.:", "MwSt.insgesamt:" and the VAT of each rate ("davon MwSt.19%: ").
    void appendTakingsRows(ReportRows* rows, const QString& currency, bool grossPerRate) const;

private:
    QDateTime m_start;
    QDateTime m_end;
    SalesTotals m_totals;
    int m_receipts = 0;
};
