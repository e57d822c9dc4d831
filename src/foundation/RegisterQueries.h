#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The small reads of the register. Each gives its default on an empty result or an error.
namespace RegisterQueries {
// Number of daily closings + 1 (1 when there is none).
int currentZNumber(const QSqlDatabase& db);
// Kassenbestand of the newest daily closing; 0 when there is none.
double lastClosingBalance(const QSqlDatabase& db);
// EAN_CPREFIX of the barcode rule of that type (6: deposit vouchers); "" when missing.
QString barcodePrefix(const QSqlDatabase& db, int eanType);
} // namespace RegisterQueries
