/*
 * Looks up a single voucher by its GSID and copies the row into a GiftVoucher, reading the columns
 * by their position in the SELECT.
 */
#include "receipts/GiftVoucherStore.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

std::optional<GiftVoucher> GiftVoucherStore::byId(qint64 id) const {
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT GSID, GS_CODE, GS_NAME, GS_PRICE, GS_VON,"
                                           " GS_BIS, GS_TEXT, GS_DESCR FROM TBL_GS WHERE GSID = ?"),
                            {id}, &ran);
    if (!ran || !q.next())
        return std::nullopt;
    GiftVoucher v;
    v.id = q.value(0).toLongLong();
    v.code = q.value(1).toString();
    v.name = q.value(2).toString();
    // The stored decimal price becomes whole cents here; a NULL price first reads as 0. The
    // validity dates below stay plain text.
    v.priceCents = Money::toCents(q.value(3).toDouble());
    v.validFrom = q.value(4).toString();
    v.validTo = q.value(5).toString();
    v.text = q.value(6).toString();
    v.description = q.value(7).toString();
    return v;
}
