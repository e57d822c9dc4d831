/*
 * Edits the lines of one operator's receipt in progress, held in TBL_TEMP, and finds that receipt
 * in TBL_ORDERS. Quantity changes, deletions and voucher rebookings each open a WriteTransaction,
 * run their statements in turn and stop at the first failure, before commit(). The line statements
 * filter on m_receipt and m_operator, so a line id from another receipt matches nothing. Bonpos is
 * addressed by the same receipt and line ids, but passed as text.
 */
#include "receipts/ReceiptInProgressStore.h"

#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

bool ReceiptInProgressStore::run(const QString& sql, const QVariantList& args) const {
    bool ok = false;
    Sql::exec(m_database.main(), sql, args, &ok);
    return ok;
}

// Gives nullopt both when the query fails and when the id is not a line of this receipt and
// operator; deleteLine() stops in either case.
std::optional<ReceiptInProgressStore::Line> ReceiptInProgressStore::line(qint64 lineId) const {
    bool ok = false;
    QSqlQuery q = Sql::exec(m_database.main(),
                            QStringLiteral("SELECT tpProdVol, tpPLU, tpKeyID, tpRabattID FROM"
                                           " TBL_TEMP WHERE ID = ? AND tpBonID = ?"
                                           " AND tpKellnerID = ?"),
                            {lineId, m_receipt, m_operator}, &ok);
    if (!ok || !q.next())
        return std::nullopt;
    Line l;
    l.quantity = q.value(0).toDouble();
    l.code = q.value(1).toString();
    // Null links become 0, which the callers read as "no such line".
    l.companion = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
    l.discounted = q.value(3).isNull() ? 0 : q.value(3).toLongLong();
    return l;
}

bool ReceiptInProgressStore::setQuantity(qint64 lineId, double quantity, qint64 companion) {
    WriteTransaction tx(m_database);
    if (!tx.isActive())
        return false;
    const QString bon = QString::number(m_receipt);
    // The companion line gets the same quantity as the line itself, in TBL_TEMP and in Bonpos; an
    // id of 0 is skipped.
    for (qint64 id : {lineId, companion}) {
        if (id == 0)
            continue;
        if (!run(QStringLiteral("UPDATE TBL_TEMP SET tpProdVol = ? WHERE ID = ? AND tpBonID = ?"
                                " AND tpKellnerID = ?"),
                 {quantity, id, m_receipt, m_operator}) ||
            !run(QStringLiteral("UPDATE Bonpos SET MENGE = ? WHERE BON_ID = ? AND POS_ZEILE = ?"),
                 {quantity, bon, QString::number(id)}))
            return false;
    }
    return tx.commit();
}

bool ReceiptInProgressStore::deleteLine(qint64 lineId, const Monitoring& monitoring) {
    WriteTransaction tx(m_database);
    if (!tx.isActive())
        return false;
    // Read before anything is deleted: the links to the companion and the discounted line are gone
    // once the row is. The monitoring entry shares the transaction, so it is committed only
    // together with the deletion.
    const std::optional<Line> l = line(lineId);
    if (!l || !monitor(monitoring))
        return false;
    const QString deleteOne =
        QStringLiteral("DELETE FROM TBL_TEMP WHERE ID = ? AND tpBonID = ? AND tpKellnerID = ?");
    if (!run(deleteOne, {lineId, m_receipt, m_operator}))
        return false;
    if (l->companion != 0 && !run(deleteOne, {l->companion, m_receipt, m_operator}))
        return false;
    if (l->discounted != 0 &&
        !run(QStringLiteral("UPDATE TBL_TEMP SET tpARabatt = ? WHERE ID = ? AND tpBonID = ?"
                            " AND tpKellnerID = ?"),
             {QStringLiteral("0"), l->discounted, m_receipt, m_operator}))
        return false;
    if (!run(QStringLiteral("DELETE FROM TBL_TEMP WHERE tpRabattID = ? AND tpBonID = ?"
                            " AND tpKellnerID = ?"),
             {lineId, m_receipt, m_operator}))
        return false;
    return tx.commit();
}

// Opens no transaction itself, so the caller must hold one to keep the voucher, the lines and
// Bonpos in step. The voucher is found by code alone, whichever receipt holds it.
bool ReceiptInProgressStore::rebook(const QString& code, qint64 lineId,
                                    const QDateTime& now) const {
    if (!run(QStringLiteral("UPDATE TBL_GS SET GS_STATUS = 1, GS_LDATE = ?, GS_LUSER = 0,"
                            " GS_LUSERNAME = ? WHERE GS_CODE = ?"),
             {DateFormats::toDb(now), QString(), code}))
        return false;
    // Only the lines of this receipt: another register may hold the same code in its receipt.
    if (!run(QStringLiteral("DELETE FROM TBL_TEMP WHERE tpEAN = ? AND tpBonID = ?"
                            " AND tpKellnerID = ?"),
             {code, m_receipt, m_operator}))
        return false;
    // The Bonpos row is kept and marked, unlike the TBL_TEMP lines. With lineId 0 there is no row
    // to mark and the result is true.
    return lineId == 0 ||
           run(QStringLiteral("UPDATE Bonpos SET P_STORNO = ? WHERE BON_ID = ? AND POS_ZEILE = ?"),
               {QStringLiteral("1"), QString::number(m_receipt), QString::number(lineId)});
}

bool ReceiptInProgressStore::rebookGiftVoucher(const QString& code, qint64 lineId,
                                               const QDateTime& now,
                                               const std::optional<Monitoring>& monitoring) {
    WriteTransaction tx(m_database);
    if (!tx.isActive() || !rebook(code, lineId, now))
        return false;
    // Without monitoring the rebooking is committed with no entry; when one is given, failing to
    // write it stops the commit too.
    if (monitoring && !monitor(*monitoring))
        return false;
    return tx.commit();
}

bool ReceiptInProgressStore::monitor(const Monitoring& m) const {
    return Sql::insertRow(m_database.main(), QStringLiteral("TBL_MONITORING"),
                          {{QStringLiteral("M_USER"), m_operator},
                           {QStringLiteral("M_DATUM"), DateFormats::toDb(m.time)},
                           {QStringLiteral("M_MODE"), m.mode},
                           {QStringLiteral("M_DESCR"), m.name},
                           {QStringLiteral("KassenID"), m.registerId},
                           {QStringLiteral("StornoText"), QString()},
                           {QStringLiteral("StornoID"), 0},
                           {QStringLiteral("StornoPreis"), m.amount},
                           {QStringLiteral("StornoMenge"), m.quantity}});
}

bool ReceiptInProgressStore::writeMonitoring(const Monitoring& monitoring) {
    return monitor(monitoring);
}

// The join leaves out orders without lines, and DISTINCT reduces an order with several lines to
// one row. The lowest OID comes first; 0 stands for no open receipt.
qint64 ReceiptInProgressStore::openReceiptOf(const QSqlDatabase& db, const QString& operatorId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT DISTINCT TBL_ORDERS.OID FROM TBL_ORDERS "
                                      "INNER JOIN TBL_TEMP ON TBL_ORDERS.OID = TBL_TEMP.tpBonID "
                                      "WHERE TBL_ORDERS.O_PARKEN = 0 AND "
                                      "TBL_ORDERS.O_PERSONAL = ? ORDER BY TBL_ORDERS.OID"),
                       {operatorId}, 0)
        .toLongLong();
}

qint64 ReceiptInProgressStore::newestReceiptInProgress(const QSqlDatabase& db,
                                                       const QString& operatorId, int orderNumber) {
    const QVariant v = Sql::scalar(db,
                                   QStringLiteral("SELECT Max(OID) FROM TBL_ORDERS WHERE O_NR = ? "
                                                  "AND O_PARKEN <> 1 AND O_PERSONAL = ?"),
                                   {orderNumber, operatorId});
    // Max() over no matching orders yields Null, which becomes 1 here, not 0 as in
    // openReceiptOf(). Orders without lines count as well.
    return v.isNull() ? 1 : v.toLongLong();
}
