#include "OperatorRights.h"

#include "Sql.h"

bool OperatorRights::has(const QSqlDatabase& db, const QString& operatorId, int n) {
    bool idOk = false;
    const qint64 id = operatorId.toLongLong(&idOk);
    if (!idOk || n < 1 || n > 21)
        return false;
    // The column name is built from a checked number, never from outside text.
    return Sql::scalar(
               db,
               QStringLiteral("SELECT UserSetting%1 FROM TBL_PERSONAL WHERE PersonalID = ?").arg(n),
               {id}, 0)
               .toInt() == 1;
}
