#include "register/DepositKinds.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
DepositKind kindOf(const QSqlQuery& q) {
    DepositKind k;
    k.id = q.value(QStringLiteral("ID")).toLongLong();
    k.name = q.value(QStringLiteral("Pf_name")).toString();
    k.price = q.value(QStringLiteral("Pf_preis")).toDouble();
    k.tax = q.value(QStringLiteral("Pf_Tax")).toDouble();
    k.taxId = q.value(QStringLiteral("Pf_TaxID")).toInt();
    return k;
}
} // namespace

QString DepositKind::caption() const {
    return name + QLatin1Char('\n') + Money::format(price);
}

QList<DepositKind> DepositKinds::all(const QSqlDatabase& db) {
    QList<DepositKind> out;
    QSqlQuery q = Sql::exec(
        db, QStringLiteral(
                "SELECT ID, Pf_name, Pf_preis, Pf_Tax, Pf_TaxID FROM TBL_PFAND ORDER BY ID"));
    while (q.next())
        out.append(kindOf(q));
    return out;
}

bool DepositKinds::find(const QSqlDatabase& db, qint64 id, DepositKind* kind) {
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral(
                      "SELECT ID, Pf_name, Pf_preis, Pf_Tax, Pf_TaxID FROM TBL_PFAND WHERE ID = ?"),
                  {id});
    if (!q.next())
        return false;
    *kind = kindOf(q);
    return true;
}
