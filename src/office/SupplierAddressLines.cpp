#include "office/SupplierAddressLines.h"

#include "foundation/Database.h"
#include "foundation/Session.h"
#include "foundation/Sql.h"

QStringList SupplierAddressLines(Session& session, qint64 supplierNumber) {
    if (supplierNumber == 0)
        return QStringList(4, QStringLiteral("________________________"));
    QStringList lines(4);
    if (!session.database)
        return lines;
    QSqlQuery q = Sql::exec(session.database->main(),
                            QStringLiteral("SELECT Firma, STRASSE, PLZ, ORT, LAND FROM "
                                           "tbl_lieferanten WHERE LieferantenID = ?"),
                            {supplierNumber});
    if (!q.next())
        return lines;
    lines[0] = q.value(0).toString();
    lines[1] = q.value(1).toString();
    // The space is added even when PLZ and ORT are both empty, so this line is then a single
    // blank.
    lines[2] = q.value(2).toString() + QLatin1Char(' ') + q.value(3).toString();
    lines[3] = q.value(4).toString();
    return lines;
}
