#pragma once
#include <QSqlDatabase>
#include <QString>

// What a new business database holds: operators, deposit kinds, VAT rates, the barcode prefix
// of deposit vouchers, the cash payment method and the schema version.
namespace FirstStartData {
// Sign-on codes of the shipped operators (shown in the tips window and the README).
inline const QString kAdminCode = QStringLiteral("1000");    // operator 1, opens the office
inline const QString kCashierCode = QStringLiteral("2000");  // operator 2
inline const QString kTrainingCode = QStringLiteral("3000"); // operator 3, training mode
inline const QString kVoucherPrefix = QStringLiteral("29");
bool insert(QSqlDatabase& db);
// The hash of a shipped sign-on code under the database's salt. The slow hash is computed once
// and kept in TBL_CONFIG ("FirstStartHash" + operator id), so telling at every start whether
// the shipped codes are still in use needs none. The codes are public, so their hashes give
// nothing away.
QString shippedCodeHash(const QSqlDatabase& db, const QString& operatorId, const QString& code);
} // namespace FirstStartData
