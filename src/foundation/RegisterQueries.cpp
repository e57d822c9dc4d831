#include "foundation/RegisterQueries.h"

#include "foundation/Sql.h"

#include <QLocale>
#include <QSqlQuery>

int RegisterQueries::currentZNumber(const QSqlDatabase& db) {
    return Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_ZABSCHLAG"), {}, 0).toInt() + 1;
}

double RegisterQueries::lastClosingBalance(const QSqlDatabase& db) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE ID = "
                                      "(SELECT Max(ID) FROM TBL_ZABSCHLAG)"),
                       {}, 0.0)
        .toDouble();
}

qint64 RegisterQueries::openReceiptOf(const QSqlDatabase& db, const QString& operatorId) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT DISTINCT TBL_ORDERS.OID FROM TBL_ORDERS "
                                      "INNER JOIN TBL_TEMP ON TBL_ORDERS.OID = TBL_TEMP.tpBonID "
                                      "WHERE TBL_ORDERS.O_PARKEN = 0 AND "
                                      "TBL_ORDERS.O_PERSONAL = ? ORDER BY TBL_ORDERS.OID"),
                       {operatorId}, 0)
        .toLongLong();
}

qint64 RegisterQueries::newestReceiptInProgress(const QSqlDatabase& db, const QString& operatorId,
                                                int orderNumber) {
    const QVariant v = Sql::scalar(db,
                                   QStringLiteral("SELECT Max(OID) FROM TBL_ORDERS WHERE O_NR = ? "
                                                  "AND O_PARKEN <> 1 AND O_PERSONAL = ?"),
                                   {orderNumber, operatorId});
    return v.isNull() ? 1 : v.toLongLong();
}

QList<RegisterQueries::VatRate> RegisterQueries::vatRates(const QSqlDatabase& db) {
    QList<VatRate> out;
    QSqlQuery q = Sql::exec(
        db, QStringLiteral("SELECT Tax, UST_SCHLUESSEL FROM TBL_TAX ORDER BY UST_SCHLUESSEL, ID"));
    const QLocale german(QLocale::German, QLocale::Germany);
    while (out.size() < 5 && q.next()) {
        VatRate r;
        r.rate = q.value(0).toDouble();
        r.key = q.value(1).toInt();
        r.text = german.toString(r.rate, 'g', 15);
        r.second = QStringLiteral("0");
        out << r;
    }
    return out;
}

int RegisterQueries::operatorRight(const QSqlDatabase& db, const QString& operatorId, int n) {
    if (n < 1 || n > 21)
        return 0;
    bool numeric = false;
    const int id = operatorId.trimmed().toInt(&numeric);
    if (!numeric)
        return 0;
    // The column comes from this fixed list, never from the caller's text.
    static const char* const kColumns[21] = {
        "UserSetting1",  "UserSetting2",  "UserSetting3",  "UserSetting4",  "UserSetting5",
        "UserSetting6",  "UserSetting7",  "UserSetting8",  "UserSetting9",  "UserSetting10",
        "UserSetting11", "UserSetting12", "UserSetting13", "UserSetting14", "UserSetting15",
        "UserSetting16", "UserSetting17", "UserSetting18", "UserSetting19", "UserSetting20",
        "UserSetting21"};
    return Sql::scalar(db,
                       QStringLiteral("SELECT %1 FROM TBL_PERSONAL WHERE PersonalID = ?")
                           .arg(QLatin1String(kColumns[n - 1])),
                       {id}, 0)
        .toInt();
}

QString RegisterQueries::barcodePrefix(const QSqlDatabase& db, int eanType) {
    return Sql::scalar(db, QStringLiteral("SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?"),
                       {eanType})
        .toString();
}

QString RegisterQueries::paymentMethodText(const QSqlDatabase& db, int zmid) {
    return Sql::scalar(db, QStringLiteral("SELECT ZMTEXT FROM TBL_ZAHLUNG WHERE ZMID = ?"), {zmid})
        .toString();
}

QString RegisterQueries::paymentMethodTextByName(const QSqlDatabase& db, const QString& name) {
    return Sql::scalar(db, QStringLiteral("SELECT ZMTEXT FROM TBL_ZAHLUNG WHERE ZMNAME = ?"),
                       {name})
        .toString();
}
