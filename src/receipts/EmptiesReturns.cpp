/*
 * Collects empties for a supplier in a pending table and books them into the ledger as one
 * numbered return. Pending rows take name and price from the ledger, and booking turns them into
 * ledger rows with negative quantities that share one number, time and supplier. The history and
 * row reads find a return again by that number alone. The static helpers work on rows already read
 * and need no database, so a fresh booking and one from the history are totalled and laid out by
 * the same code.
 */
#include "receipts/EmptiesReturns.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <cmath>

namespace {
// The last return number handed out, kept beside the ledger so that deleting ledger rows
// never brings an old number back.
const QString kLastNumberSetting = QStringLiteral("LeergutAbgabeNr");

QString countText(double quantity) {
    return Money::formatNumber(quantity, 3);
}
} // namespace

QList<TakingsOverview::StockRow> EmptiesReturns::stock() const {
    return TakingsOverview::stock(m_session.database->main());
}

// A kind without a balance row reads as 0.0, and addPending() then refuses it like a kind whose
// stock is used up.
double EmptiesReturns::stockOf(qint64 kindId) const {
    return Sql::scalar(m_session.database->main(),
                       QStringLiteral("SELECT Bestand FROM tbl_leergut_bestand WHERE Pf_ID = ?"),
                       {kindId}, 0.0)
        .toDouble();
}

QList<EmptiesReturns::Pending> EmptiesReturns::pending() const {
    QList<Pending> out;
    bool ok = false;
    QSqlQuery q = Sql::exec(m_session.database->main(),
                            QStringLiteral("SELECT ID, Pf_ID, Pf_name, Lg_preis, Lg_menge FROM"
                                           " tbl_leergutTemp ORDER BY Pf_ID, ID"),
                            {}, &ok);
    while (ok && q.next())
        out.append(Pending{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString(),
                           q.value(3).toDouble(), q.value(4).toDouble()});
    return out;
}

bool EmptiesReturns::addPending(qint64 kindId, int quantity) {
    if (quantity < 1 || quantity > kMaxQuantity || stockOf(kindId) <= 0)
        return false;
    const QSqlDatabase db = m_session.database->main();
    bool ok = false;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT Pf_ID, Pf_name, Lg_preis FROM tbl_leergut"
                                           " WHERE Pf_ID = ? ORDER BY ID"),
                            {kindId}, &ok);
    // Only the first ledger row is fetched: with ORDER BY ID it is the oldest one, so later price
    // changes of the kind do not reach the pending row.
    if (!ok || !q.next())
        return false;
    const Sql::Columns row = {{QStringLiteral("Pf_ID"), q.value(0)},
                              {QStringLiteral("Pf_name"), q.value(1)},
                              {QStringLiteral("Lg_preis"), q.value(2)},
                              {QStringLiteral("Lg_menge"), quantity}};
    // The values were copied into row above, because they can't be read from the query once
    // finish() has ended it. Ending it here also means that no read is still open on this
    // connection when the insert runs.
    q.finish();
    return Sql::insertRow(db, QStringLiteral("tbl_leergutTemp"), row);
}

bool EmptiesReturns::removePending(qint64 pendingId) {
    bool ok = false;
    QSqlQuery q =
        Sql::exec(m_session.database->main(),
                  QStringLiteral("DELETE FROM tbl_leergutTemp WHERE ID = ?"), {pendingId}, &ok);
    // When another workplace has already removed the row, the DELETE runs but affects nothing, and
    // the result is false.
    return ok && q.numRowsAffected() > 0;
}

// Runs in a fixed order: lock, read the pending rows, draw the number, write the ledger rows while
// removing their pending rows, commit. Each return before the commit leaves without committing, so
// the steps must stay inside the one transaction.
EmptiesReturns::Booking EmptiesReturns::book(qint64 supplierId) {
    Booking b;
    Database& database = *m_session.database;
    const QSqlDatabase db = database.main();
    const SqlDialect dialect = database.dialect();
    WriteTransaction tx(database);
    // Returns a copy of b as filled so far. A failure late in the booking can therefore carry a
    // number and rows that were not stored, and callers must look at the outcome before they use
    // them.
    auto fail = [&](const QString& text) {
        b.outcome = Outcome::Failed;
        b.error = text;
        return b;
    };
    if (!tx.isActive())
        return fail(QStringLiteral("Die Datenbank kann nicht zum Schreiben geöffnet werden."));
    // The pending list first (no workplace adds a row that this booking would remove unseen),
    // then the stock balance (a sale waits for the return instead of crossing it row by row).
    QString error;
    if (!dialect.lockTable(db, QStringLiteral("tbl_leergutTemp"), &error) ||
        !dialect.lockTable(db, QStringLiteral("tbl_leergut_bestand"), &error))
        return fail(error);
    // Read again under the locks instead of taking a list the caller saw earlier. The order is by
    // ID, not by kind as in pending(), so the ledger rows follow the order of entry.
    const QList<Pending> rows = [&] {
        QList<Pending> out;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT ID, Pf_ID, Pf_name, Lg_preis, Lg_menge"
                                                   " FROM tbl_leergutTemp ORDER BY ID"));
        while (q.next())
            out.append(Pending{q.value(0).toLongLong(), q.value(1).toLongLong(),
                               q.value(2).toString(), q.value(3).toDouble(),
                               q.value(4).toDouble()});
        return out;
    }();
    // Nothing has been written up to here, so an empty list uses up no number.
    if (rows.isEmpty()) {
        b.outcome = Outcome::NothingPending;
        return b;
    }

    const qint64 highest =
        Sql::scalar(db, QStringLiteral("SELECT Max(Lg_abgabe) FROM tbl_leergut"), {}, 0)
            .toLongLong();
    const qint64 last =
        Sql::scalar(db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"),
                    {kLastNumberSetting}, QString())
            .toString()
            .toLongLong();
    // Takes the larger of the two sources. If the ledger's highest is 7 because later rows were
    // deleted and the setting holds 9, the next return is 10; with an empty ledger and no setting
    // both read 0 and the first return is 1.
    b.head.number = std::max(highest, last) + 1;
    b.head.time = m_session.clock ? m_session.clock->now() : QDateTime::currentDateTime();
    // Cuts the time to whole seconds: 14:05:09.730 becomes 14:05:09.000.
    b.head.time = b.head.time.addMSecs(-b.head.time.time().msec());
    b.head.supplierId = supplierId;

    bool ok = false;
    // Delete and insert work the same whether or not the setting exists yet, and leave one row for
    // it.
    Sql::exec(db, QStringLiteral("DELETE FROM TBL_CONFIG WHERE Setting = ?"), {kLastNumberSetting},
              &ok);
    if (!ok || !Sql::insertRow(db, QStringLiteral("TBL_CONFIG"),
                               {{QStringLiteral("Setting"), kLastNumberSetting},
                                {QStringLiteral("Value"), QString::number(b.head.number)}}))
        return fail(QStringLiteral("Die Nummer der Leergutabgabe kann nicht vergeben werden."));

    QSqlQuery insert(db);
    QSqlQuery remove(db);
    if (!insert.prepare(
            QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge, Lg_abgabe,"
                           " Lg_lieferant_id, Lg_abgabe_datum) VALUES (?, ?, ?, ?, ?, ?, ?)")) ||
        !remove.prepare(QStringLiteral("DELETE FROM tbl_leergutTemp WHERE ID = ?")))
        return fail(Sql::errorText(insert));
    const QString time = DateFormats::toDb(b.head.time);
    for (const Pending& p : rows) {
        // The values bind by position, so this list must keep the order of the columns in the
        // INSERT. The quantity changes its sign here: 12 pending containers are stored as -12.
        for (const QVariant& v :
             QVariantList{p.kindId, p.name, p.price, -p.quantity, b.head.number, supplierId, time})
            insert.addBindValue(v);
        // Deletes by the ID that was read, so just the rows that went into the ledger leave the
        // pending list.
        remove.addBindValue(p.id);
        if (!insert.exec())
            return fail(Sql::errorText(insert));
        if (!remove.exec())
            return fail(Sql::errorText(remove));
        b.rows.append(Row{p.name, p.price, -p.quantity});
    }
    if (!tx.commit())
        return fail(QStringLiteral("Die Leergutabgabe konnte nicht gespeichert werden."));
    b.outcome = Outcome::Booked;
    // Written after the commit, so a booking that failed leaves no entry in the protocol. A
    // session without a protocol still books.
    if (m_session.protocol)
        m_session.protocol->write(QStringLiteral("Leergutabgabe: ") +
                                  QString::number(b.head.number));
    return b;
}

QList<EmptiesReturns::Head> EmptiesReturns::history() const {
    QList<Head> out;
    bool ok = false;
    // One row per return: its rows share number, time and supplier. Return numbers start at
    // 1 (booked rows carry 0), so "> 0" reads only the returns' rows from the number's index.
    QSqlQuery q = Sql::exec(m_session.database->main(),
                            QStringLiteral("SELECT Lg_abgabe, Min(Lg_abgabe_datum),"
                                           " Min(Lg_lieferant_id) FROM tbl_leergut WHERE"
                                           " Lg_abgabe_datum IS NOT NULL AND Lg_abgabe > 0"
                                           " GROUP BY Lg_abgabe ORDER BY Lg_abgabe"),
                            {}, &ok);
    while (ok && q.next())
        out.append(Head{q.value(0).toLongLong(), DateFormats::fromDb(q.value(1).toString()),
                        q.value(2).toLongLong()});
    return out;
}

QList<EmptiesReturns::Row> EmptiesReturns::rows(qint64 number) const {
    QList<Row> out;
    bool ok = false;
    QSqlQuery q = Sql::exec(m_session.database->main(),
                            QStringLiteral("SELECT Pf_name, Lg_preis, Lg_menge FROM tbl_leergut"
                                           " WHERE Lg_abgabe = ? ORDER BY ID"),
                            {number}, &ok);
    while (ok && q.next())
        out.append(Row{q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    return out;
}

bool EmptiesReturns::parseQuantity(const QString& text, int* quantity) {
    // At most nine digits always fit an int, so toInt() below can't overflow. Signs, decimals and
    // empty text fail here, while leading zeros pass: "0012" gives 12.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return false;
    const int value = t.toInt();
    if (value < 1 || value > kMaxQuantity)
        return false;
    // The target may be null when only the check is wanted, and it stays untouched when the text
    // is refused.
    if (quantity)
        *quantity = value;
    return true;
}

// Stored quantities are negative, so the minus sign makes the total positive: -12 containers at
// 0.25 give -300 cents, which add 300. A positive quantity in the rows would lower the total.
qint64 EmptiesReturns::totalCents(const QList<Row>& rows) {
    qint64 sum = 0;
    for (const Row& r : rows)
        Money::addCents(&sum, -Money::toCents(r.quantity * r.price));
    return sum;
}

ReportRows EmptiesReturns::noteRows(const QList<Row>& rows, const QString& currency) {
    ReportRows out;
    int n = 0;
    // The note shows the count without its sign, so a stored -12 appears as 12.
    for (const Row& r : rows)
        out.append(ReportRow{QString::number(++n),
                             {r.name, Money::format(r.price), countText(std::fabs(r.quantity))}});
    out.append(ReportRow{});
    out.append(
        ReportRow{QString(),
                  {QStringLiteral("Gesamt: "),
                   Money::formatCents(totalCents(rows)) + QLatin1Char(' ') + currency, QString()}});
    return out;
}

ReportRows EmptiesReturns::detailRows(const QList<Row>& rows, const QString& currency) {
    ReportRows out;
    int n = 0;
    // Unlike the delivery note, the quantity keeps its stored minus sign here, while the total
    // below is still positive.
    for (const Row& r : rows)
        out.append(ReportRow{QString::number(++n),
                             {r.name, Money::format(r.price), countText(r.quantity)}});
    out.append(ReportRow{QString(),
                         {QStringLiteral("------------------------------------------------------"),
                          QStringLiteral("----------"), QStringLiteral("-----")}});
    out.append(ReportRow{
        QString(), {QStringLiteral("Gesamt: "), Money::formatCents(totalCents(rows)), currency}});
    return out;
}
