/*
 * Computes one operator's takings since the last closing without storing anything. forOperator()
 * fixes the time, periodStart() finds the start, compute() reads the lines once and counts the
 * receipts, and rows() lays out the result. Two selections run side by side: the sums follow the
 * unclosed receipts whatever their date, the rate rows follow the period.
 */
#include "receipts/XReport.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
// Max() over an empty table still returns a row, holding NULL; that becomes an invalid date, which
// periodStart() takes as "no closing yet".
QDateTime dateOf(const QVariant& v) {
    if (v.isNull())
        return {};
    return DateFormats::fromDb(v.toString());
}

} // namespace

// The end of the last closing wins, then the oldest open receipt, then now, which gives an empty
// period. Unlike TakingsOverview::periodStart(), there is no limit on how far back the start may
// lie.
QDateTime XReport::periodStart(const QSqlDatabase& db, const QDateTime& now) {
    const QDateTime lastClosing = dateOf(
        Sql::scalar(db, QStringLiteral("SELECT Max(DatumBis) AS LastDate FROM tbl_zabschlag")));
    if (lastClosing.isValid())
        return lastClosing;
    const QDateTime oldestOpen = PeriodTotals::oldestOpenReceipt(db);
    if (oldestOpen.isValid())
        return oldestOpen;
    return now;
}

XReport XReport::compute(const QSqlDatabase& db, const QString& operatorId, const QDateTime& start,
                         const QDateTime& end) {
    XReport r;
    r.m_period = PeriodTotals(start, end);
    const QString from = DateFormats::toDb(start);
    const QString to = DateFormats::toDb(end);

    // One pass over the operator's sales lines (cash-in and cash-out receipts add nothing) that
    // either belong to an unclosed receipt (the sums) or to a receipt of the period (the rate
    // rows). Flags: 1 unclosed receipt, 4 receipt in the period. The marks are tested without
    // COALESCE, so that PostgreSQL estimates the receipts well and adds the lines up by hashing.
    QList<LineGroups::Group> groups;
    // The marks are bound in text order: from and to for the flag expression, then the operator,
    // from and to for the condition. The condition lets through only flags 1, 4 and 5: an open
    // receipt dated before the start gives 1, a closed one within the period 4, an open one within
    // it 5.
    LineGroups::read(db,
                     QStringLiteral("CASE WHEN b.Zabschlag = 0 THEN 1 ELSE 0 END"
                                    " + CASE WHEN b.Datum >= ? AND b.Datum < ? THEN 4 ELSE 0 END"),
                     {from, to},
                     QStringLiteral("b.PersonalID = ? AND (b.Zabschlag = 0"
                                    " OR (b.Datum >= ? AND b.Datum < ?))"
                                    " AND (b.Eingabe = 0 OR b.Eingabe IS NULL)"
                                    " AND (b.Ausgabe = 0 OR b.Ausgabe IS NULL)"),
                     {operatorId, from, to}, &groups);
    // The first test picks the groups for the rate rows, the second those for the sums; a group
    // with flags 5 goes into both.
    r.m_period.addGroups(
        groups, [](const LineGroups::Group& g) { return (g.flags & 4) != 0; },
        [](const LineGroups::Group& g) { return (g.flags & 1) != 0; });

    // Counts the same receipts as the sums: unclosed, with no date limit. Cancellation receipts
    // are included, unlike in TakingsOverview::compute().
    r.m_period.setReceiptCount(Sql::scalar(db,
                                           QStringLiteral("SELECT Count(*) FROM tbl_bestellungen"
                                                          " WHERE PersonalID = ? AND Zabschlag = 0"
                                                          " AND COALESCE(Eingabe, 0) = 0"
                                                          " AND COALESCE(Ausgabe, 0) = 0"),
                                           {operatorId}, 0)
                                   .toInt());
    return r;
}

XReport XReport::forOperator(const Session& session, const QString& operatorId) {
    // A single reading of the clock serves as the fallback start and as the end.
    const QDateTime now = session.clock ? session.clock->now() : QDateTime::currentDateTime();
    if (!session.database || !session.database->isMainOpen()) {
        // Without an open database the report has a period of zero length at now, so rows() can
        // still print its dates.
        XReport r;
        r.m_period = PeriodTotals(now, now);
        return r;
    }
    const QSqlDatabase db = session.database->main();
    return compute(db, operatorId, periodStart(db, now), now);
}

ReportRows XReport::rows(const QString& currency) const {
    ReportRows rows;
    // Each row gets exactly one cell, even when the value is empty; an empty label with an empty
    // value makes a spacer row.
    auto add = [&](const QString& label, const QString& value) {
        rows.append(ReportRow{label, {value}});
    };
    add(QStringLiteral("von ") + DateFormats::display(start()), QString());
    add(QStringLiteral("bis  ") + DateFormats::display(end()), QString());
    add(QString(), QString());
    m_period.appendTakingsRows(&rows, currency, true);
    add(QString(), QString());
    add(QStringLiteral("Anzahl der Rechnungen:"), QString::number(receiptCount()));
    add(QStringLiteral("Anzahl des Leergutes:"), SalesTotals::countText(totals().itemCount()));
    add(QString(), QString());
    return rows;
}
