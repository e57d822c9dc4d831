#include "foundation/RegisterQueries.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

int RegisterQueries::currentZNumber(const QSqlDatabase& db) {
    return Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_ZABSCHLAG"), {}, 0).toInt() + 1;
}

double RegisterQueries::lastClosingBalance(const QSqlDatabase& db) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE ID = "
                                      "(SELECT Max(ID) FROM TBL_ZABSCHLAG)"),
                       {}, 0.0)
        .toDouble();
}

qint64 RegisterQueries::openReceiptOf(const QSqlDatabase& db, const QString& operatorId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT DISTINCT TBL_ORDERS.OID FROM TBL_ORDERS "
                                      "INNER JOIN TBL_TEMP ON TBL_ORDERS.OID = TBL_TEMP.tpBonID "
                                      "WHERE TBL_ORDERS.O_PARKEN = 0 AND "
                                      "TBL_ORDERS.O_PERSONAL = ? ORDER BY TBL_ORDERS.OID"),
                       {operatorId}, 0)
        .toLongLong();
}

qint64 RegisterQueries::newestReceiptInProgress(const QSqlDatabase& db, const QString& operatorId,
                                                int orderNumber) {
    const QVariant v = Sql::scalar(db,
                                   QStringLiteral("SELECT Max(OID) FROM TBL_ORDERS WHERE O_NR = ? "
                                                  "AND O_PARKEN <> 1 AND O_PERSONAL = ?"),
                                   {orderNumber, operatorId});
    return v.isNull() ? 1 : v.toLongLong();
}

QString RegisterQueries::barcodePrefix(const QSqlDatabase& db, int eanType) {
    return Sql::scalar(db, QStringLiteral("SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?"),
                       {eanType})
        .toString();
}
