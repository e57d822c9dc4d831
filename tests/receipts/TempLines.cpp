/*
 * Writes receipt lines to the database and turns them into the records that booking takes.
 * openOrder() creates the order row whose ID add() needs as bonId; load() reads the lines back for
 * the same receipt and operator and passes each named one through record(). Optional second-tax
 * values are left out on writing and restored as "empty" on reading, so add() and load() have to
 * agree on how emptiness is shown. record() touches no database and can be used alone.
 */
#include "TempLines.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
QString numberText(double v) {
    // Up to 15 significant digits without trailing zeros: 19.0 becomes "19" and 0.1 + 0.2 becomes
    // "0.3", so binary rounding noise stays out of the cells.
    return QString::number(v, 'g', 15);
}

// A column as text; "" for NULL (a NULL number would otherwise read as "0").
QString textOf(const QSqlQuery& q, const QString& column) {
    const QVariant v = q.value(column);
    return v.isNull() ? QString() : v.toString();
}
} // namespace

qint64 TempLines::openOrder(const QSqlDatabase& db, const QString& operatorId,
                            const QDateTime& now) {
    return Sql::insert(db, QStringLiteral("TBL_ORDERS"),
                       {{QStringLiteral("O_PERSONAL"), operatorId},
                        {QStringLiteral("O_NR"), 0},
                        {QStringLiteral("O_CASHMODE"), 0},
                        {QStringLiteral("O_KUNDENNR"), qint64(0)},
                        {QStringLiteral("O_TEXT"), QStringLiteral("")},
                        {QStringLiteral("O_DATUM"), DateFormats::toDb(now)},
                        {QStringLiteral("O_PARKEN"), 0}},
                       QStringLiteral("OID"));
}

qint64 TempLines::add(const QSqlDatabase& db, qint64 bonId, const QString& operatorId,
                      const Line& l, const QDateTime& when) {
    Sql::Columns c = {{QStringLiteral("tpPLU"), l.plu},
                      {QStringLiteral("tpKellnerID"), operatorId},
                      {QStringLiteral("tpProdName"), l.name},
                      {QStringLiteral("tpProdPrice"), Money::round2(l.price)},
                      {QStringLiteral("tpProdTax"), l.rate},
                      {QStringLiteral("tpProdVol"), l.quantity},
                      {QStringLiteral("tpDate"), DateFormats::toDb(when)},
                      {QStringLiteral("tpBonID"), bonId},
                      {QStringLiteral("tpStorno"), 0},
                      {QStringLiteral("tpCatID"), 0},
                      {QStringLiteral("tpLeergut"), l.leergut},
                      {QStringLiteral("tpARabatt"), QStringLiteral("0")},
                      {QStringLiteral("tpKundenRabatt"), 0.0},
                      {QStringLiteral("tpZWSRabatt"), 0.0},
                      {QStringLiteral("tpEAN"), l.ean},
                      {QStringLiteral("OPTION1"), l.option1},
                      {QStringLiteral("OPTION2"), QStringLiteral("")},
                      {QStringLiteral("SerienNr"), l.serial},
                      {QStringLiteral("tpProdNameZusatz"), QStringLiteral("")},
                      {QStringLiteral("tpTaxMode"), l.taxMode}};
    // The three optional columns are left out of the insert when empty. Writing them anyway would
    // store -1 as a rate, or 0 as a tax ID because toInt() of an empty string is 0, and load()
    // could no longer tell them from real values.
    if (l.rate2 >= 0)
        c.append({QStringLiteral("tpProdTax2"), l.rate2});
    if (!l.taxId.isEmpty())
        c.append({QStringLiteral("tpProdTaxID"), l.taxId.toInt()});
    if (!l.taxId2.isEmpty())
        c.append({QStringLiteral("tpProdTaxID2"), l.taxId2.toInt()});
    return Sql::insert(db, QStringLiteral("TBL_TEMP"), c);
}

LineRecord TempLines::record(const Line& l, const QString& key) {
    LineRecord r;
    r.set(LineRecord::Key, key);
    r.set(LineRecord::Plu, l.plu);
    r.set(LineRecord::Name, l.name);
    r.set(LineRecord::Quantity, numberText(l.quantity));
    r.set(LineRecord::UnitPrice, Money::format(l.price));
    r.set(LineRecord::Rate, numberText(l.rate));
    // "OPT" and "SNr" lines get no total cell. For the others the unit price is rounded before
    // multiplying, as add() stores it: 0.126 times 10 gives 1.30, not 1.26.
    if (l.plu != QLatin1String("OPT") && l.plu != QLatin1String("SNr"))
        r.set(LineRecord::LineTotal, Money::format(Money::round2(l.price) * l.quantity));
    r.set(LineRecord::Category, QStringLiteral("0"));
    r.set(LineRecord::Storno, QStringLiteral("0"));
    r.set(LineRecord::Ean, l.ean);
    r.set(LineRecord::ARabatt, QStringLiteral("0"));
    r.set(LineRecord::KundenRabatt, QStringLiteral("0"));
    r.set(LineRecord::ZwsRabatt, QStringLiteral("0"));
    r.set(LineRecord::Option1, l.option1);
    r.set(LineRecord::SerialNumber, l.serial);
    r.set(LineRecord::Leergut, l.leergut);
    // A missing second rate falls back to the first, so with rate 19 and rate2 -1 the cell reads
    // "19". The second tax key has no such fallback and stays empty.
    r.set(LineRecord::Rate2, numberText(l.rate2 >= 0 ? l.rate2 : l.rate));
    r.set(LineRecord::TaxMode, QString::number(l.taxMode));
    r.set(LineRecord::TaxKey1, l.taxId);
    r.set(LineRecord::TaxKey2, l.taxId2);
    r.line.id = key.toLongLong();
    // kind() takes no arguments and goes by what the record holds, so keep this after the cells
    // are set.
    r.line.kind = r.kind();
    r.line.code = l.plu;
    r.line.name = l.name;
    r.line.ean = l.ean;
    r.line.taxKey = l.taxId;
    r.line.rate = l.rate;
    r.line.taxKey2 = l.taxId2;
    r.line.rate2 = l.rate2 >= 0 ? l.rate2 : l.rate;
    r.line.secondRate = l.taxMode == 1;
    r.line.depositKind = l.leergut.toLongLong();
    r.line.quantity = l.quantity;
    r.line.unitPriceCents = Money::toCents(l.price);
    // This is the condition that decides above whether a total is set; the two must stay the same,
    // or cells and typed fields would contradict each other.
    r.line.priced = l.plu != QLatin1String("OPT") && l.plu != QLatin1String("SNr");
    return r;
}

LineList TempLines::load(const QSqlDatabase& db, qint64 bonId, const QString& operatorId) {
    LineList out;
    // The ID breaks ties in tpDate. Lines written with one shared time, as the booking driver does
    // for a whole receipt, would otherwise come back in no fixed order.
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT * FROM TBL_TEMP WHERE tpBonID = ? AND "
                                           "tpKellnerID = ? ORDER BY tpDate, ID"),
                            {bonId, operatorId});
    while (q.next()) {
        if (q.value(QStringLiteral("tpProdName")).toString().isEmpty())
            continue;
        Line l;
        l.plu = q.value(QStringLiteral("tpPLU")).toString();
        l.name = q.value(QStringLiteral("tpProdName")).toString();
        l.price = q.value(QStringLiteral("tpProdPrice")).toDouble();
        l.quantity = q.value(QStringLiteral("tpProdVol")).toDouble();
        l.rate = q.value(QStringLiteral("tpProdTax")).toDouble();
        l.ean = textOf(q, QStringLiteral("tpEAN"));
        l.taxId = textOf(q, QStringLiteral("tpProdTaxID"));
        l.taxId2 = textOf(q, QStringLiteral("tpProdTaxID2"));
        const QVariant rate2 = q.value(QStringLiteral("tpProdTax2"));
        l.rate2 = rate2.isNull() ? -1 : rate2.toDouble();
        l.taxMode = q.value(QStringLiteral("tpTaxMode")).toInt();
        l.serial = textOf(q, QStringLiteral("SerienNr"));
        l.option1 = textOf(q, QStringLiteral("OPTION1"));
        l.leergut = textOf(q, QStringLiteral("tpLeergut"));
        // The row's ID becomes the record's key and, as a number, its line.id.
        out << record(l, q.value(QStringLiteral("ID")).toString());
    }
    return out;
}
