#pragma once
#include "receipts/PeriodTotals.h"
#include "receipts/ReportRow.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

struct Session;

// The figures of the office's takings overview ("Kassensturz"): the receipts of all operators
// that no daily closing has taken in yet, within the open period, and the empties stock per
// deposit kind. It only reads.
//
// What the figures count (lines of the period's receipts whose name is not empty):
// - "Umsatz gesamt:", "Gesamt ohne MwSt.:", "MwSt.insgesamt:" and the tax per rate: the lines
//   of sales receipts (no cash-in or cash-out) except voucher lines ("GS", "GSA", "SGS"), each
//   line rounded to the cent on its own (gross = quantity x price; net = gross / (1 + rate));
//   the tax of a rate is the sum of its lines' gross minus net. Lines of cancelled receipts
//   count as stored (their counter-receipts cancel them).
// - "Anzahl der verkauften Waren:": the quantities of those lines that are not voided, not
//   discount lines ("ZWRT", "ART", "KRT") and not returned empties ("LG"), which have a row
//   of their own.
// - "Anzahl des Leergutes:" / "Leergut gesamt:": quantity and rounded amount of every "LG"
//   line, cash-in and cash-out receipts included.
// - "Anzahl der Rechnungen:": receipts that are neither cash-in, cash-out nor a cancellation
//   receipt (Artikel "Storno").
class TakingsOverview {
public:
    struct StockRow {
        qint64 id = 0;
        QString name;
        double price = 0;
        double stock = 0;
    };

    // Start of the open period: the oldest unclosed receipt, or now; never more than 30 days
    // back: an older start becomes now minus one calendar month (to the minute).
    static QDateTime periodStart(const QSqlDatabase& db, const QDateTime& now);
    static TakingsOverview compute(const QSqlDatabase& db, const QDateTime& start,
                                   const QDateTime& end);
    // The overview for the open period up to now, with the empties stock.
    static TakingsOverview forNow(const Session& session);
    // The empties stock: every deposit kind in ID order with the sum of its ledger rows, read
    // from the balance the database keeps (tbl_leergut_bestand). ok: whether the read worked.
    static QList<StockRow> stock(const QSqlDatabase& db, bool* ok = nullptr);

    // "05.03.2024  14:07:31, Dienstag, 10.KW" (week of the year as the German calendar week).
    static QString dateLabel(const QDateTime& now);

    const PeriodTotals& period() const { return m_period; }
    const QDateTime& start() const { return m_period.start(); }
    const QDateTime& end() const { return m_period.end(); }
    const SalesTotals& totals() const { return m_period.totals(); }
    int receiptCount() const { return m_period.receiptCount(); }
    double emptiesCount() const { return m_emptiesCount; }
    qint64 emptiesCents() const { return m_emptiesCents; }
    const QList<StockRow>& stockRows() const { return m_stock; }
    // The database reported an error (or was not open): the figures are incomplete.
    bool databaseFailed() const { return m_failed; }

    // The left list (label; value), amounts as "1.234,56 " + currency.
    ReportRows figureRows(const QString& currency) const;
    // The right list: row text = the kind's ID, cells Name, Preis, Bestand.
    ReportRows stockReportRows() const;

private:
    PeriodTotals m_period;
    double m_emptiesCount = 0;
    qint64 m_emptiesCents = 0;
    QList<StockRow> m_stock;
    bool m_failed = false;
};
