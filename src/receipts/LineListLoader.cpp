/*
 * Builds the line list of an open receipt from TBL_TEMP. Each stored row becomes a record with
 * text cells for showing and typed values for calculating. The loader then puts the rows that
 * belong to a line directly below it, in the order options, article discounts, deposit, serial
 * number. Option, deposit and serial rows are made up here and do not exist in TBL_TEMP. Two sums
 * work on the finished list: one passes over lines it can't total, the other refuses the whole
 * list.
 */
#include "receipts/LineListLoader.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {
// Columns are read by name because the rows come from SELECT *. A NULL and a column the table does
// not have both give an empty text.
QString text(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    return v.isNull() ? QString() : v.toString();
}

// Numeric columns as German number text; empty for NULL.
QString number(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Money::formatNumber(d, 6) : v.toString();
}

// Whole-number columns (keys, flags) as plain digits; empty for NULL.
QString whole(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    if (v.isNull())
        return QString();
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    // Text such as "3.0" is no whole number to toLongLong(), so it gets a second try as a double
    // and gives "3". What is no number at all stays as it was stored.
    if (ok)
        return QString::number(n);
    const double d = v.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : v.toString();
}

// A number column that older databases may hold as text ("0,5"): the stored number, 0 when
// NULL or no number.
double numberValue(const QSqlQuery& q, const char* column) {
    const QVariant v = q.value(QLatin1String(column));
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok)
        return d;
    double parsed = 0;
    return Money::parse(v.toString(), &parsed) ? parsed : 0;
}

// Goes through numberValue(), so keys and flags held as text are read too. Decimals are cut off,
// not rounded: 2.9 gives 2.
qint64 wholeValue(const QSqlQuery& q, const char* column) {
    return qint64(numberValue(q, column));
}

// Price and quantity of a line: the typed values and the two money cells made from them, so
// the list shows exactly what is booked and printed.
void setAmounts(LineRecord& r, const QVariant& price, double quantity) {
    r.line.quantity = Money::roundHalfEven(quantity, 6);
    r.line.priced = !price.isNull();
    // A NULL price leaves the line unpriced, with both money cells unset, which is different from
    // a price of 0 that shows as an amount.
    if (!r.line.priced)
        return;
    const std::optional<qint64> cents = Money::centsOf(price.toDouble());
    // A price that can't be held in cents is stored as 0 here, so the 0 means something only
    // together with amountsValid, which is false in that case.
    r.line.unitPriceCents = cents.value_or(0);
    r.line.amountsValid = cents.has_value() && std::isfinite(quantity);
    const std::optional<qint64> total = r.line.checkedTotalCents();
    r.set(LineRecord::UnitPrice, Money::format(price.toDouble()));
    // Without a checked total the cell falls back to the plain product, so the line still shows an
    // amount although it has no total in cents.
    r.set(LineRecord::LineTotal,
          total ? Money::formatCents(*total) : Money::format(price.toDouble() * quantity));
}

LineRecord rowOf(const QSqlQuery& q) {
    LineRecord r;
    r.set(LineRecord::Key, whole(q, "ID"));
    r.set(LineRecord::Plu, text(q, "tpPLU"));
    r.set(LineRecord::Name, text(q, "tpProdName"));
    r.set(LineRecord::Quantity, number(q, "tpProdVol"));
    r.set(LineRecord::Rate, number(q, "tpProdTax"));
    r.set(LineRecord::Category, whole(q, "tpCatID"));
    r.set(LineRecord::Storno, whole(q, "tpStorno"));
    r.set(LineRecord::Ean, text(q, "tpEAN"));
    r.set(LineRecord::ARabatt, text(q, "tpARabatt"));
    r.set(LineRecord::KundenRabatt, number(q, "tpKundenRabatt"));
    r.set(LineRecord::ZwsRabatt, number(q, "tpZWSRabatt"));
    r.set(LineRecord::KeyId, whole(q, "tpKeyID"));
    r.set(LineRecord::RabattId, whole(q, "tpRabattID"));
    r.set(LineRecord::Option1, text(q, "OPTION1"));
    r.set(LineRecord::Option2, text(q, "OPTION2"));
    r.set(LineRecord::SerialNumber, text(q, "SerienNr"));
    r.set(LineRecord::Leergut, text(q, "tpLeergut"));
    r.set(LineRecord::NameExtra, text(q, "tpProdNameZusatz"));
    const QString rate2 = number(q, "tpProdTax2");
    // A missing second rate takes over the first one. The typed rate2 below follows the same rule,
    // and the two must stay alike.
    r.set(LineRecord::Rate2, rate2.isEmpty() ? r.cell(LineRecord::Rate) : rate2);
    r.set(LineRecord::TaxMode, whole(q, "tpTaxMode"));
    r.set(LineRecord::TaxKey1, whole(q, "tpProdTaxID"));
    r.set(LineRecord::TaxKey2, whole(q, "tpProdTaxID2"));

    // Several typed values are copied from the cells, so this part has to stay after the cells are
    // set. The numbers are read from the query again, because their cells hold formatted text.
    ReceiptLine& l = r.line;
    l.id = q.value(QStringLiteral("ID")).toLongLong();
    l.kind = r.kind();
    l.code = r.plu();
    l.name = r.cell(LineRecord::Name);
    l.ean = r.cell(LineRecord::Ean);
    l.taxKey = r.cell(LineRecord::TaxKey1);
    l.taxKey2 = r.cell(LineRecord::TaxKey2);
    l.rate = numberValue(q, "tpProdTax");
    l.rate2 = rate2.isEmpty() ? l.rate : numberValue(q, "tpProdTax2");
    // Only a mode of exactly 1 selects the second rate; NULL and other values keep the first.
    l.secondRate = wholeValue(q, "tpTaxMode") == 1;
    l.storno = int(wholeValue(q, "tpStorno"));
    l.category = int(wholeValue(q, "tpCatID"));
    l.itemDiscount = numberValue(q, "tpARabatt");
    l.customerDiscount = numberValue(q, "tpKundenRabatt");
    l.subtotalDiscount = numberValue(q, "tpZWSRabatt");
    l.depositKind = wholeValue(q, "tpLeergut");
    setAmounts(r, q.value(QStringLiteral("tpProdPrice")),
               q.value(QStringLiteral("tpProdVol")).toDouble());
    return r;
}

// Only an empty text or a plain "0" counts as no discount. A value like "0,00" does not, and the
// discount rows are then looked up.
bool isZeroMarker(const QString& v) {
    const QString t = v.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

// "number##text" -> option type text + " " + text.
QString optionText(const QSqlDatabase& db, const QString& option, QHash<int, QString>& types) {
    // With "3##large" and the text "Size" for type 3 the result is "Size large". An option without
    // the separator is returned unchanged, and one whose number can't be read keeps its text after
    // a blank.
    const qsizetype sep = option.indexOf(QLatin1String("##"));
    if (sep < 0)
        return option;
    bool ok = false;
    const int type = option.left(sep).trimmed().toInt(&ok);
    QString typeText;
    if (ok) {
        auto it = types.find(type);
        // An empty answer is kept as well, so a type without a text is not asked for again during
        // the same load.
        if (it == types.end())
            it = types.insert(
                type,
                Sql::scalar(db, QStringLiteral("SELECT OT_Text FROM TBL_OPTIONTYPE WHERE ID = ?"),
                            {type})
                    .toString());
        typeText = it.value();
    }
    return typeText + QLatin1Char(' ') + option.mid(sep + 2);
}

// A deposit kind as remembered during one load. A kind that was not found is remembered too, with
// found false, so many lines naming it cost one query.
struct DepositKindRow {
    bool found = false;
    QString name;
    double price = 0;
    double tax = 0;
    QString taxId;
};
} // namespace

// A line without a valid total adds nothing and the sum goes on, so the result alone does not tell
// whether every line was counted.
qint64 LineListLoader::totalCents(const LineList& lines) {
    qint64 cents = 0;
    for (const LineRecord& r : lines)
        // A sum that would leave the range stays where it was; checkedTotalCents() refuses it.
        if (const std::optional<qint64> line = r.line.checkedTotalCents())
            Money::addCents(&cents, *line);
    return cents;
}

std::optional<qint64> LineListLoader::checkedTotalCents(const LineList& lines) {
    qint64 cents = 0;
    for (const LineRecord& r : lines) {
        // Passed over before the total is asked for, so a row that is only text can't make the
        // whole sum fail.
        if (r.isDisplayOnly())
            continue;
        const std::optional<qint64> line = r.line.checkedTotalCents();
        if (!line || !Money::addCents(&cents, *line))
            return std::nullopt;
    }
    return cents;
}

LineList LineListLoader::load(const QSqlDatabase& db, qint64 receipt, const QString& operatorId,
                              const Options& options) {
    LineList out;
    // Without an operator or a receipt number there is nothing to look up, so the list is empty
    // and no statement runs.
    if (operatorId.isEmpty() || receipt == 0)
        return out;
    // Article discounts are left out here because they are fetched per article line below;
    // otherwise they would appear twice.
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("SELECT * FROM TBL_TEMP WHERE tpBonID = ? AND tpPLU <> ? "
                                 "AND tpKellnerID = ? ORDER BY tpDate, ID"),
                  {receipt, QStringLiteral("ART"), operatorId});
    QList<LineRecord> lines;
    while (q.next()) {
        LineRecord r = rowOf(q);
        // A row without a name is dropped together with its additional rows, since those are built
        // only for the lines kept here.
        if (!r.cell(LineRecord::Name).isEmpty())
            lines.append(r);
    }
    // All lines are in memory before the loop below sends its own statements, so this query does
    // not stay open beside them.
    q.finish();

    // Both caches live for one call, so a changed option type or deposit kind shows at the next
    // load.
    QHash<int, QString> optionTypes;
    QHash<qint64, DepositKindRow> kinds;
    for (const LineRecord& line : std::as_const(lines)) {
        out.append(line);
        const QString id = line.cell(LineRecord::Key);

        const QString o1 = line.cell(LineRecord::Option1).trimmed();
        const QString o2 = line.cell(LineRecord::Option2).trimmed();
        if (options.optionView && (!o1.isEmpty() || !o2.isEmpty())) {
            QStringList parts;
            // Both options share one row, joined by " | "; an empty one leaves no separator
            // behind.
            for (const QString& o : {o1, o2})
                if (!o.isEmpty())
                    parts << optionText(db, o, optionTypes);
            LineRecord opt;
            // The key is a fixed "1", not the ID of the line above as in the deposit and serial
            // number rows, so it can't be used to find that line.
            opt.set(LineRecord::Key, QStringLiteral("1"));
            opt.set(LineRecord::Plu, LineKinds::codeOf(LineKind::Options));
            opt.set(LineRecord::Name, parts.join(QStringLiteral(" | ")));
            out.append(opt);
        }

        // The marker on the article line spares a query for each line without a discount. The
        // discount rows point to their article by its ID in tpRabattID.
        if (!isZeroMarker(line.cell(LineRecord::ARabatt))) {
            QSqlQuery d = Sql::exec(db,
                                    QStringLiteral("SELECT * FROM TBL_TEMP WHERE tpBonID = ? AND "
                                                   "tpPLU = ? AND tpRabattID = ? AND "
                                                   "tpKellnerID = ? ORDER BY tpDate, ID"),
                                    {receipt, QStringLiteral("ART"), id.toLongLong(), operatorId});
            while (d.next())
                out.append(rowOf(d));
        }

        const qint64 kindId = line.line.depositKind;
        if (kindId != 0) {
            auto it = kinds.find(kindId);
            if (it == kinds.end()) {
                DepositKindRow k;
                QSqlQuery p = Sql::exec(
                    db,
                    QStringLiteral("SELECT Pf_name, Pf_preis, Pf_Tax, Pf_TaxID FROM TBL_PFAND "
                                   "WHERE ID = ?"),
                    {kindId});
                if (p.next()) {
                    k.found = true;
                    k.name = p.value(0).toString();
                    k.price = p.value(1).toDouble();
                    k.tax = p.value(2).toDouble();
                    k.taxId = p.value(3).isNull() ? QString() : p.value(3).toString();
                }
                it = kinds.insert(kindId, k);
            }
            // A kind that is no longer in TBL_PFAND gives no deposit row; the article line itself
            // stays.
            if (it->found) {
                const double quantity = line.line.quantity;
                LineRecord pf;
                pf.set(LineRecord::Key, id);
                pf.set(LineRecord::Plu, LineKinds::codeOf(LineKind::Deposit));
                pf.set(LineRecord::Name, it->name);
                pf.set(LineRecord::Quantity, line.cell(LineRecord::Quantity));
                pf.set(LineRecord::Rate, Money::formatNumber(it->tax, 6));
                // For a deposit row this cell holds the ID of the deposit kind, not an article
                // number.
                pf.set(LineRecord::Ean, QString::number(kindId));
                pf.set(LineRecord::KeyId, id);
                pf.set(LineRecord::Rate2, Money::formatNumber(it->tax, 6));
                pf.set(LineRecord::TaxKey1, it->taxId);
                // The deposit row carries the ID of its article line, so an ID can occur more than
                // once in the list.
                pf.line.id = line.line.id;
                pf.line.kind = LineKind::Deposit;
                pf.line.code = pf.plu();
                pf.line.name = it->name;
                pf.line.ean = pf.cell(LineRecord::Ean);
                pf.line.taxKey = it->taxId;
                pf.line.rate = it->tax;
                pf.line.rate2 = it->tax;
                pf.line.taxKey2 = QString();
                // The deposit follows the quantity of the article: 6 bottles at 0.25 make 1.50.
                // The price is a plain double here, so the row always counts as priced, and a NULL
                // in Pf_preis shows as 0.
                setAmounts(pf, it->price, quantity);
                out.append(pf);
            }
        }

        const QString serial = line.cell(LineRecord::SerialNumber).trimmed();
        if (!serial.isEmpty()) {
            // Only cells are set for this row; its typed values keep their defaults, so code that
            // calculates must go by the cells' kind and skip it.
            LineRecord sn;
            sn.set(LineRecord::Key, id);
            sn.set(LineRecord::Plu, LineKinds::codeOf(LineKind::SerialNumber));
            sn.set(LineRecord::Name, serial);
            sn.set(LineRecord::KeyId, id);
            out.append(sn);
        }
    }
    return out;
}
