/*
 * Reads single values of the register through Sql::scalar, passing a default where the type's own
 * empty value is not used.
 */
#include "foundation/RegisterQueries.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

// Three closings give 4. The rows are counted, so the stored Nr plays no part.
int RegisterQueries::currentZNumber(const QSqlDatabase& db) {
    return Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_ZABSCHLAG"), {}, 0).toInt() + 1;
}

// Newest means the highest ID, not the latest date.
double RegisterQueries::lastClosingBalance(const QSqlDatabase& db) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE ID = "
                                      "(SELECT Max(ID) FROM TBL_ZABSCHLAG)"),
                       {}, 0.0)
        .toDouble();
}

QString RegisterQueries::barcodePrefix(const QSqlDatabase& db, int eanType) {
    return Sql::scalar(db, QStringLiteral("SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?"),
                       {eanType})
        .toString();
}
