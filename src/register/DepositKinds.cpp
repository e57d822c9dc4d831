/*
 * Answers each query through a temporary DepositKindStore; find() leaves *kind untouched when the
 * ID is not found.
 */
#include "register/DepositKinds.h"

QList<DepositKind> DepositKinds::all(const QSqlDatabase& db) {
    return DepositKindStore(db).all();
}

bool DepositKinds::find(const QSqlDatabase& db, qint64 id, DepositKind* kind) {
    const std::optional<DepositKind> found = DepositKindStore(db).find(id);
    if (!found)
        return false;
    *kind = *found;
    return true;
}
