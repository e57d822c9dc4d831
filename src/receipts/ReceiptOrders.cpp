#include "receipts/ReceiptOrders.h"

#include "foundation/Clock.h"
#include "foundation/DateFormats.h"
#include "foundation/Sql.h"

qint64 ReceiptOrders::start(const QSqlDatabase& db, const Clock& clock, const QString& operatorId,
                            int orderNumber) {
    // The key comes back from the insert itself: reading Max(OID) afterwards could pick up the
    // row of another register signed on with the same operator.
    const qint64 id = Sql::insert(db, QStringLiteral("TBL_ORDERS"),
                                  {{QStringLiteral("O_PERSONAL"), operatorId},
                                   {QStringLiteral("O_NR"), orderNumber},
                                   {QStringLiteral("O_CASHMODE"), 0},
                                   {QStringLiteral("O_KUNDENNR"), qint64(0)},
                                   {QStringLiteral("O_TEXT"), QStringLiteral("")},
                                   {QStringLiteral("O_DATUM"), DateFormats::toDb(clock.now())},
                                   {QStringLiteral("O_PARKEN"), 0}},
                                  QStringLiteral("OID"));
    return id > 0 ? id : 0;
}
