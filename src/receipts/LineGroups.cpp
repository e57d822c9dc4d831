#include "receipts/LineGroups.h"

#include "foundation/Sql.h"
#include "receipts/LineKind.h"

#include <QSqlQuery>
#include <QStringList>

LineGroups::Kind LineGroups::kindOf(const QString& plu) {
    const LineKind kind = LineKinds::kindOf(plu);
    if (LineKinds::isVoucher(kind))
        return Voucher;
    if (LineKinds::isDiscount(kind))
        return Discount;
    if (kind == LineKind::Empties)
        return Empties;
    return Normal;
}

bool LineGroups::read(const QSqlDatabase& db, const QString& flagsSql,
                      const QVariantList& flagsArgs, const QString& whereSql,
                      const QVariantList& whereArgs, QList<Group>* out) {
    // Kind, void flag and the caller's flags travel as one integer, and the line amount leads
    // the grouping: every further key, and a first key with few values, makes the database's
    // sort of the lines dearer. Returned empties, the usual line, are tested first. A missing
    // quantity or price gives no amount (the line adds nothing, as 0 would); a missing rate
    // counts as 0 %.
    // The codes of voucher and discount lines as the line kinds define them.
    QVariantList args{LineKinds::codeOf(LineKind::Empties)};
    QString code = QStringLiteral("CASE v.PLU WHEN ? THEN %1").arg(static_cast<int>(Empties));
    for (const QString& c : LineKinds::codes()) {
        const Kind kind = kindOf(c);
        if (kind == Voucher || kind == Discount) {
            code += QStringLiteral(" WHEN ? THEN %1").arg(static_cast<int>(kind));
            args << c;
        }
    }
    code += QStringLiteral(" ELSE 0 END + CASE WHEN v.Storno <> 0 THEN 4 ELSE 0 END + 8 * (%1)")
                .arg(flagsSql);
    const QString sql =
        QStringLiteral("SELECT v.PRODVOL * v.ProdPrice, v.ProdTax, %1, Count(*), Sum(v.PRODVOL)"
                       " FROM tbl_bestellungen b INNER JOIN tbl_vwaren v ON v.BonNr = b.ID"
                       " WHERE %2 GROUP BY 1, 2, 3")
            .arg(code, whereSql);
    args << flagsArgs << whereArgs;

    bool ok = false;
    QSqlQuery query = Sql::exec(db, sql, args, &ok);
    while (ok && query.next()) {
        Group g;
        g.amount = query.value(0).toDouble();
        g.rate = query.value(1).toDouble();
        const int c = query.value(2).toInt();
        g.kind = Kind(c & 3);
        g.voided = (c & 4) != 0;
        g.flags = c >> 3;
        g.lines = query.value(3).toLongLong();
        g.quantity = query.value(4).toDouble();
        out->append(g);
    }
    return ok;
}
