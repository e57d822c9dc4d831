/*
 * Adds up the receipts not yet taken into a daily closing and turns the sums into label and value
 * rows. forNow() fixes one point in time, lets periodStart() choose the start, has compute() read
 * the line groups and the receipt count, and then adds the empties stock. The row builders at the
 * end only format what was collected and don't touch the database.
 */
#include "receipts/TakingsOverview.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"

#include <QLocale>
#include <QSqlQuery>

QDateTime TakingsOverview::periodStart(const QSqlDatabase& db, const QDateTime& now) {
    QDateTime start = PeriodTotals::oldestOpenReceipt(db);
    // With no open receipt the period starts and ends at now and is therefore empty.
    if (!start.isValid())
        start = now;
    // The limit is 30 days but the replacement is a calendar month, with the seconds dropped. At
    // 31.03.2024 14:07:31 the limit is 01.03.2024 14:07:31; an oldest receipt of 10.02. gives
    // 29.02.2024 14:07:00, as addMonths() falls back to the last day of a shorter month.
    if (start < now.addDays(-30)) {
        const QDateTime monthBack = now.addMonths(-1);
        start =
            QDateTime(monthBack.date(), QTime(monthBack.time().hour(), monthBack.time().minute()));
    }
    return start;
}

TakingsOverview TakingsOverview::compute(const QSqlDatabase& db, const QDateTime& start,
                                         const QDateTime& end) {
    TakingsOverview r;
    r.m_period = PeriodTotals(start, end);
    // The period is half open: a receipt dated exactly start counts, one dated exactly end does
    // not.
    const QString from = DateFormats::toDb(start);
    const QString to = DateFormats::toDb(end);

    // One pass over the period's lines. Flags: 1 cash-in or cash-out receipt (a missing mark
    // is none), 2 line with a name.
    QList<LineGroups::Group> groups;
    // The marks need no COALESCE: a comparison with NULL is not true, so CASE falls to ELSE 0,
    // while one mark that is set still gives 1 when the other is NULL.
    r.m_failed = !LineGroups::read(
        db,
        QStringLiteral("CASE WHEN b.Eingabe <> 0 OR b.Ausgabe <> 0 THEN 1 ELSE 0 END"
                       " + CASE WHEN v.PRODNAME IS NULL THEN 0 ELSE 2 END"),
        {}, QStringLiteral("b.Zabschlag = 0 AND b.Datum >= ? AND b.Datum < ?"), {from, to},
        &groups);
    // Groups with flags 2 (named sales line) pass both tests, those with 0 (no name) only the
    // first, and those with 1 or 3 (cash-in or cash-out) neither.
    r.m_period.addGroups(
        groups, [](const LineGroups::Group& g) { return (g.flags & 1) == 0; },
        [](const LineGroups::Group& g) { return (g.flags & 2) != 0 && (g.flags & 1) == 0; });
    // Empties are summed apart from the period because cash-in and cash-out receipts count here
    // too. The amount is rounded per line and then multiplied by the number of lines: three lines
    // of 0.333 give 3 x 33 = 99 cents, not 100. The quantity is added without that factor.
    for (const LineGroups::Group& g : groups) {
        if ((g.flags & 2) && g.kind == LineGroups::Empties) {
            r.m_emptiesCount += g.quantity;
            r.m_emptiesCents += SalesTotals::lineGrossCents(g.amount) * g.lines;
        }
    }

    // Artikel <> 'Storno' is not true for NULL, so without the IS NULL branch receipts with no
    // Artikel would drop out of the count.
    r.m_period.setReceiptCount(
        Sql::scalar(db,
                    QStringLiteral("SELECT Count(*) FROM tbl_bestellungen"
                                   " WHERE Zabschlag = 0 AND Datum >= ? AND Datum < ?"
                                   " AND COALESCE(Eingabe, 0) = 0 AND COALESCE(Ausgabe, 0) = 0"
                                   " AND (Artikel IS NULL OR Artikel <> ?)"),
                    {from, to, QStringLiteral("Storno")}, 0)
            .toInt());
    return r;
}

QList<TakingsOverview::StockRow> TakingsOverview::stock(const QSqlDatabase& db, bool* okOut) {
    // The balance per kind is kept by the database's triggers on tbl_leergut: one row read per
    // kind, however many years of ledger rows there are.
    QList<StockRow> rows;
    bool ok = false;
    // The LEFT JOIN keeps deposit kinds that have no balance row; their Bestand arrives as NULL
    // and is shown as 0.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT p.ID, p.Pf_name, p.Pf_preis, b.Bestand"
                                           " FROM tbl_pfand p LEFT JOIN tbl_leergut_bestand b"
                                           " ON b.Pf_ID = p.ID ORDER BY p.ID"),
                            {}, &ok);
    if (okOut)
        *okOut = ok;
    while (ok && q.next())
        rows.append(StockRow{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                             q.value(3).isNull() ? 0 : q.value(3).toDouble()});
    return rows;
}

TakingsOverview TakingsOverview::forNow(const Session& session) {
    // Taken once and used for both the start and the end, so the two can't drift apart between the
    // queries.
    const QDateTime now = session.clock ? session.clock->now() : QDateTime::currentDateTime();
    if (!session.database || !session.database->isMainOpen()) {
        TakingsOverview r;
        r.m_period = PeriodTotals(now, now);
        r.m_failed = true;
        return r;
    }
    const QSqlDatabase db = session.database->main();
    TakingsOverview r = compute(db, periodStart(db, now), now);
    bool stockOk = false;
    r.m_stock = stock(db, &stockOk);
    // Joined with the earlier result, so a stock read that works can't clear an error from
    // compute().
    r.m_failed = r.m_failed || !stockOk;
    return r;
}

// The day name comes from a fixed German locale, whatever the system's language. weekNumber()
// counts ISO weeks, so 30.12.2024 gives "Montag, 1.KW".
QString TakingsOverview::dateLabel(const QDateTime& now) {
    const QLocale german(QLocale::German, QLocale::Germany);
    return now.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") +
           now.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(", ") +
           german.dayName(now.date().dayOfWeek()) + QStringLiteral(", ") +
           QString::number(now.date().weekNumber()) + QStringLiteral(".KW");
}

ReportRows TakingsOverview::figureRows(const QString& currency) const {
    ReportRows rows;
    auto add = [&](const QString& label, const QString& value) {
        rows.append(ReportRow{label, {value}});
    };
    m_period.appendTakingsRows(&rows, currency, false);
    add(QString(), QString());
    add(QStringLiteral("Anzahl der Rechnungen:"), QString::number(receiptCount()));
    add(QStringLiteral("Anzahl der verkauften Waren:"),
        SalesTotals::countText(totals().goodsCount()));
    add(QStringLiteral("Anzahl des Leergutes:"), SalesTotals::countText(m_emptiesCount));
    add(QStringLiteral("Leergut gesamt:"), PeriodTotals::amountText(m_emptiesCents, currency));
    return rows;
}

ReportRows TakingsOverview::stockReportRows() const {
    ReportRows rows;
    for (const StockRow& s : m_stock)
        rows.append(ReportRow{QString::number(s.id),
                              {s.name, Money::format(s.price), SalesTotals::countText(s.stock)}});
    return rows;
}
