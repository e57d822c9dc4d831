#include "receipts/ReceiptInProgressStore.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Sql.h"
#include "receipts/LineKind.h"
#include "receipts/ReceiptOrders.h"

#include <QSqlQuery>

bool ReceiptInProgressStore::run(const QString& sql, const QVariantList& args) const {
    bool ok = false;
    Sql::exec(m_database.main(), sql, args, &ok);
    return ok;
}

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
    l.companion = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
    l.discounted = q.value(3).isNull() ? 0 : q.value(3).toLongLong();
    return l;
}

bool ReceiptInProgressStore::setQuantity(qint64 lineId, double quantity, qint64 companion) {
    WriteTransaction tx(m_database);
    if (!tx.isActive())
        return false;
    const QString bon = QString::number(m_receipt);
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
    return v.isNull() ? 1 : v.toLongLong();
}

double ReceiptInProgressStore::unreservedStock(const QSqlDatabase& db, qint64 articleId,
                                               const QString& code) {
    const double stock =
        Sql::scalar(db, QStringLiteral("SELECT bestand FROM tbl_artikel WHERE ID = ?"), {articleId},
                    0)
            .toDouble();
    const double inProgress =
        Sql::scalar(db, QStringLiteral("SELECT SUM(tpProdVol) FROM TBL_TEMP WHERE tpPLU = ?"),
                    {code}, 0)
            .toDouble();
    return stock - inProgress;
}

std::optional<ReceiptInProgressStore::CustomerValues>
ReceiptInProgressStore::customerValues() const {
    QSqlQuery q = Sql::exec(m_database.main(),
                            QStringLiteral("SELECT TPKUNDENNR, tpKundenRabatt, tpZWSRabatt"
                                           " FROM TBL_TEMP WHERE tpBonID = ? AND tpKellnerID = ?"
                                           " ORDER BY ID"),
                            {m_receipt, m_operator});
    if (!q.next())
        return std::nullopt;
    return CustomerValues{q.value(0).toLongLong(), q.value(1).toDouble(), q.value(2).toDouble()};
}

qint64 ReceiptInProgressStore::addEmptiesLine(const EmptiesLine& line, const Clock& clock) {
    WriteTransaction tx(m_database);
    if (!tx.isActive())
        return 0;
    const QSqlDatabase db = m_database.main();
    const qint64 receipt = m_receipt != 0 ? m_receipt : ReceiptOrders::start(db, clock, m_operator);
    if (receipt == 0)
        return 0;
    const Sql::Columns row = {{QStringLiteral("tpPLU"), LineKinds::codeOf(LineKind::Empties)},
                              {QStringLiteral("tpProdName"), line.name},
                              {QStringLiteral("tpProdTax"), line.rate},
                              {QStringLiteral("tpProdTax2"), line.rate},
                              {QStringLiteral("tpProdPrice"), line.unitPrice},
                              {QStringLiteral("tpProdVol"), static_cast<double>(line.quantity)},
                              {QStringLiteral("tpDate"), DateFormats::toDb(clock.now())},
                              {QStringLiteral("tpKellnerID"), m_operator},
                              {QStringLiteral("tpBonID"), receipt},
                              {QStringLiteral("tpStorno"), 0},
                              {QStringLiteral("tpLeergut"), QStringLiteral("0")},
                              {QStringLiteral("tpCatID"), 0},
                              {QStringLiteral("tpARabatt"), QStringLiteral("0")},
                              {QStringLiteral("tpKundenRabatt"), 0.0},
                              {QStringLiteral("tpZWSRabatt"), 0.0},
                              {QStringLiteral("tpParken"), 0},
                              {QStringLiteral("tpTaxMode"), 0},
                              {QStringLiteral("tpEAN"), QString::number(line.kindId)},
                              {QStringLiteral("tpProdNameZusatz"), QString()},
                              {QStringLiteral("tpProdTaxID"), line.taxId},
                              {QStringLiteral("tpProdTaxID2"), line.taxId}};
    if (!Sql::insertRow(db, QStringLiteral("TBL_TEMP"), row) || !tx.commit())
        return 0;
    return receipt;
}

bool ReceiptInProgressStore::cancel(const QList<VoucherLine>& vouchers,
                                    const QList<Monitoring>& monitoring, const QDateTime& now) {
    WriteTransaction tx(m_database);
    if (!tx.isActive())
        return false;
    for (const VoucherLine& v : vouchers)
        if (!rebook(v.first, v.second, now))
            return false;
    for (const Monitoring& m : monitoring)
        if (!monitor(m))
            return false;
    const QString bon = QString::number(m_receipt);
    if (!run(QStringLiteral("UPDATE Bonpos SET P_STORNO = ? WHERE BON_ID = ?"),
             {QStringLiteral("1"), bon}) ||
        !run(QStringLiteral("UPDATE Bonkopf SET BON_STORNO = ?, BON_TYP = ? WHERE BON_ID = ?"),
             {QStringLiteral("1"), QStringLiteral("AVBelegabbruch"), bon}))
        return false;
    return tx.commit();
}
