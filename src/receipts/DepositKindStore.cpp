/*
 * Maps rows of TBL_PFAND to DepositKind values and back. Both reads share one column list and one
 * row mapper that goes by position, so the order of the SELECT and the indexes in the mapper must
 * change together. Saving branches on the ID: 0 inserts, anything else updates that row, and both
 * paths store a rounded price.
 */
#include "receipts/DepositKindStore.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
const QString kSelect =
    QStringLiteral("SELECT ID, Pf_name, Pf_preis, Pf_Tax, Pf_TaxID, Pf_land FROM TBL_PFAND");

DepositKind kindOf(const QSqlQuery& q) {
    DepositKind k;
    k.id = q.value(0).toLongLong();
    k.name = q.value(1).toString();
    k.price = q.value(2).toDouble();
    k.tax = q.value(3).toDouble();
    k.taxMissing = q.value(3).isNull();
    k.taxId = q.value(4).toInt();
    k.country = q.value(5).toString();
    return k;
}

QVariant nameValue(const QString& name) {
    // A blank name is stored as NULL, as the kinds always were.
    return name.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
}
} // namespace

QString DepositKind::caption() const {
    return name + QLatin1Char('\n') + Money::format(price);
}

QList<DepositKind> DepositKindStore::all(bool* ok) const {
    QList<DepositKind> out;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db, kSelect + QStringLiteral(" ORDER BY ID"), {}, &ran);
    while (ran && q.next())
        out.append(kindOf(q));
    if (ok)
        *ok = ran;
    return out;
}

std::optional<DepositKind> DepositKindStore::find(qint64 id) const {
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db, kSelect + QStringLiteral(" WHERE ID = ?"), {id}, &ran);
    if (!ran || !q.next())
        return std::nullopt;
    return kindOf(q);
}

qint64 DepositKindStore::save(const DepositKind& kind) const {
    const double price = Money::round2(kind.price);
    // The qMax turns a negative result of the insert into 0, the value callers read as nothing
    // stored.
    if (kind.id == 0)
        return qMax<qint64>(0, Sql::insert(m_db, QStringLiteral("TBL_PFAND"),
                                           {{QStringLiteral("Pf_preis"), price},
                                            {QStringLiteral("Pf_name"), nameValue(kind.name)},
                                            {QStringLiteral("Pf_Tax"), kind.tax},
                                            {QStringLiteral("Pf_TaxID"), kind.taxId},
                                            {QStringLiteral("Pf_land"), kind.country}}));
    bool ran = false;
    QSqlQuery q =
        Sql::exec(m_db,
                  QStringLiteral("UPDATE TBL_PFAND SET Pf_preis = ?, Pf_name = ?, "
                                 "Pf_Tax = ?, Pf_TaxID = ?, Pf_land = ? WHERE ID = ?"),
                  {price, nameValue(kind.name), kind.tax, kind.taxId, kind.country, kind.id}, &ran);
    // An UPDATE that matches no row still runs without an error, so the affected row count has to
    // decide whether the kind was stored.
    return ran && q.numRowsAffected() > 0 ? kind.id : 0;
}

bool DepositKindStore::remove(qint64 id) const {
    bool ran = false;
    Sql::exec(m_db, QStringLiteral("DELETE FROM TBL_PFAND WHERE ID = ?"), {id}, &ran);
    // Deleting an ID that has no row also returns true, since only the statement's own success
    // counts here.
    return ran;
}
