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
// The operator's open (not parked) receipt in progress that has lines; 0 when there is none.
qint64 openReceiptOf(const QSqlDatabase& db, const QString& operatorId);
// The newest not parked receipt in progress of the operator with that order number; 1 when
// there is none.
qint64 newestReceiptInProgress(const QSqlDatabase& db, const QString& operatorId,
                               int orderNumber = 0);

struct VatRate {
    double rate = 0; // percent
    int key = 0;     // UST_SCHLUESSEL
    QString text;    // the rate as shown, German notation ("19", "10,7")
    QString second;  // "0"
};
// The first five VAT rates ordered by UST_SCHLUESSEL.
QList<VatRate> vatRates(const QSqlDatabase& db);

// Right n (1..21: column UserSetting<n>) of the operator; 0 for another n, an unknown operator
// or any error.
int operatorRight(const QSqlDatabase& db, const QString& operatorId, int n);
// EAN_CPREFIX of the barcode rule of that type (6: deposit vouchers); "" when missing.
QString barcodePrefix(const QSqlDatabase& db, int eanType);
// ZMTEXT of the payment method with that ZMID, or with that ZMNAME; "" when missing.
QString paymentMethodText(const QSqlDatabase& db, int zmid);
QString paymentMethodTextByName(const QSqlDatabase& db, const QString& name);
} // namespace RegisterQueries
