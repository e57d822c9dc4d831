/*
 * Reads single figures from the database, each with one scalar query.
 */
#include "receipts/RegisterFigures.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

// The number is the count of stored rows plus one: 41 rows give 42, an empty table gives 1.
int RegisterFigures::currentZNumber(const QSqlDatabase& db) {
    return Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_ZABSCHLAG"), {}, 0).toInt() + 1;
}

// The row with the highest ID counts as the last one; no date is compared.
double RegisterFigures::lastClosingBalance(const QSqlDatabase& db) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE ID = "
                                      "(SELECT Max(ID) FROM TBL_ZABSCHLAG)"),
                       {}, 0.0)
        .toDouble();
}

QString RegisterFigures::barcodePrefix(const QSqlDatabase& db, int eanType) {
    return Sql::scalar(db, QStringLiteral("SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?"),
                       {eanType})
        .toString();
}
