#pragma once
#include "receipts/DepositKindStore.h"

#include <QList>
#include <QSqlDatabase>

// The register's view of the deposit kinds (read through DepositKindStore).
namespace DepositKinds {
// All kinds in button order (ascending ID).
QList<DepositKind> all(const QSqlDatabase& db);
// The kind with this ID; false when it no longer exists.
bool find(const QSqlDatabase& db, qint64 id, DepositKind* kind);
} // namespace DepositKinds
