#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// One row of TBL_PFAND: a deposit kind with its button on the register.
struct DepositKind {
    qint64 id = 0;
    QString name;
    double price = 0; // deposit value per piece
    double tax = 0;   // VAT rate in percent
    int taxId = 0;    // key of the rate in TBL_TAX

    // Button caption: name, line break, value "#,##0.00;".
    QString caption() const;
};

namespace DepositKinds {
// All kinds in button order (ascending ID).
QList<DepositKind> all(const QSqlDatabase& db);
// The kind with this ID; false when it no longer exists.
bool find(const QSqlDatabase& db, qint64 id, DepositKind* kind);
} // namespace DepositKinds
