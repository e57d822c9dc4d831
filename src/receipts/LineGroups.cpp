#include "LineGroups.h"

#include "Sql.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

namespace {
const QStringList kVoucher = {QStringLiteral("GS"), QStringLiteral("GSA"), QStringLiteral("SGS")};
const QStringList kDiscount = {QStringLiteral("ZWRT"), QStringLiteral("ART"),
                               QStringLiteral("KRT")};
const QString kEmpties = QStringLiteral("LG");

// Distance from a half below which a rounded amount is decided by Money, not by the database.
constexpr const char* kHalfBand = "0.00001";
} // namespace

LineGroups::Kind LineGroups::kindOf(const QString& plu) {
    if (kVoucher.contains(plu))
        return Voucher;
    if (kDiscount.contains(plu))
        return Discount;
    if (plu == kEmpties)
        return Empties;
    return Normal;
}

bool LineGroups::read(const QSqlDatabase& db, const QString& flagsSql,
                      const QVariantList& flagsArgs, const QString& whereSql,
                      const QVariantList& whereArgs, QList<Group>* out) {
    // Line amounts in cents, not yet rounded. A missing quantity or price leaves the line out
    // of the sums (as 0 would); a missing rate counts as 0 %. A rate of -100 % (damaged data)
    // would divide by zero: such lines come back one by one.
    const QString gross = QStringLiteral("(v.PRODVOL * v.ProdPrice * 100)");
    const QString net = QStringLiteral("(100 * v.PRODVOL * v.ProdPrice"
                                       " / NULLIF(COALESCE(v.ProdTax, 0) + 100, 0) * 100)");
    auto nearHalf = [](const QString& x) {
        return QStringLiteral("ROUND(%1 + %2) <> ROUND(%1 - %2)").arg(x, QLatin1String(kHalfBand));
    };
    const QString single =
        QStringLiteral("CASE WHEN %1 OR %2 OR v.ProdTax = -100 THEN v.ID ELSE 0 END")
            .arg(nearHalf(gross), nearHalf(net));
    const QString kind = QStringLiteral("CASE WHEN v.PLU IN (?, ?, ?) THEN 1"
                                        " WHEN v.PLU IN (?, ?, ?) THEN 2"
                                        " WHEN v.PLU = ? THEN 3 ELSE 0 END");
    const QString sql =
        QStringLiteral("SELECT %1, %2, CASE WHEN v.Storno <> 0 THEN 1 ELSE 0 END, %3, %4,"
                       " Count(*), Sum(ROUND(%5)), Sum(ROUND(%6)), Sum(%7), Min(%8)"
                       " FROM tbl_bestellungen b INNER JOIN tbl_vwaren v ON v.BonNr = b.ID"
                       " WHERE %9 GROUP BY 1, 2, 3, 4, 5")
            .arg(QStringLiteral("COALESCE(v.ProdTax, 0)"), kind, flagsSql, single, gross, net,
                 QStringLiteral("v.PRODVOL"), QStringLiteral("v.ProdPrice"), whereSql);
    QVariantList args;
    for (const QString& v : kVoucher)
        args << v;
    for (const QString& v : kDiscount)
        args << v;
    args << kEmpties;
    args << flagsArgs << whereArgs;

    bool ok = false;
    QSqlQuery query = Sql::exec(db, sql, args, &ok);
    while (ok && query.next()) {
        Group g;
        g.rate = query.value(0).toDouble();
        g.kind = Kind(query.value(1).toInt());
        g.voided = query.value(2).toInt() != 0;
        g.flags = query.value(3).toInt();
        g.single = query.value(4).toLongLong() != 0;
        g.lines = query.value(5).toLongLong();
        g.grossCents = std::llround(query.value(6).toDouble());
        g.netCents = std::llround(query.value(7).toDouble());
        g.quantity = query.value(8).toDouble();
        g.price = query.value(9).toDouble();
        out->append(g);
    }
    return ok;
}
