/*
 * Builds the display rows of a receipt from TBL_TEMP and adds up their totals. load() first reads
 * the article lines and then puts the rows that depend on each line directly below it, looking up
 * option types and deposit kinds in tables that it caches for the length of one call. The cells
 * hold formatted text, and the two sum functions parse this text again, so they work on a finished
 * list without the database. totalCents() passes over what it cannot add, while
 * checkedTotalCents() gives up on the whole list.
 */
#include "register/LineListLoader.h"

#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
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
    // A value that is no number is passed on as stored.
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
    if (ok)
        return QString::number(n);
    // Text such as "7.0" cannot be read as an integer, so it goes through double and is cut to 7;
    // text that is no number stays as stored.
    const double d = v.toDouble(&ok);
    return ok ? QString::number(qint64(d)) : v.toString();
}

// Turns the current row of a TBL_TEMP query into a record, for article lines and discount lines
// alike. Columns are fetched by name, so the query has to deliver all of them, but their order
// does not matter.
LineRecord rowOf(const QSqlQuery& q) {
    LineRecord r;
    const QVariant priceV = q.value(QStringLiteral("tpProdPrice"));
    const QVariant volV = q.value(QStringLiteral("tpProdVol"));
    r.set(LineRecord::Key, whole(q, "ID"));
    r.set(LineRecord::Plu, text(q, "tpPLU"));
    r.set(LineRecord::Name, text(q, "tpProdName"));
    r.set(LineRecord::Quantity, number(q, "tpProdVol"));
    // Without a price both money cells stay unset, which differs from a price of 0. A NULL
    // quantity counts as 0 in the product, so the total is then zero rather than empty.
    if (!priceV.isNull()) {
        r.set(LineRecord::UnitPrice, Money::format(priceV.toDouble()));
        r.set(LineRecord::LineTotal, Money::format(priceV.toDouble() * volV.toDouble()));
    }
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
    // Without a second rate the first one is repeated, so this cell is empty only when both are
    // missing.
    r.set(LineRecord::Rate2, rate2.isEmpty() ? r.cell(LineRecord::Rate) : rate2);
    r.set(LineRecord::TaxMode, whole(q, "tpTaxMode"));
    r.set(LineRecord::TaxKey1, whole(q, "tpProdTaxID"));
    r.set(LineRecord::TaxKey2, whole(q, "tpProdTaxID2"));
    return r;
}

// An empty cell and "0" both mean that the line has no discount lines to fetch.
bool isZeroMarker(const QString& v) {
    const QString t = v.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

// "number##text" -> option type text + " " + text.
QString optionText(const QSqlDatabase& db, const QString& option, QHash<int, QString>& types) {
    // "3##rot" becomes the text of type 3, a space and "rot". Text without "##" is returned
    // unchanged; if the part before it is no whole number, the type text stays empty and the
    // result starts with the space.
    const qsizetype sep = option.indexOf(QLatin1String("##"));
    if (sep < 0)
        return option;
    bool ok = false;
    const int type = option.left(sep).trimmed().toInt(&ok);
    QString typeText;
    if (ok) {
        // The answer is cached whatever it is, so each type is queried once per load().
        auto it = types.find(type);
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

// A deposit kind as cached during one load(). found stays false for an ID without a row, so a miss
// is remembered as well and not queried again.
struct DepositKindRow {
    bool found = false;
    QString name;
    double price = 0;
    double tax = 0;
    QString taxId;
};
} // namespace

// Adds the totals as the rows show them instead of multiplying price and quantity again, so the
// sum matches the visible cents.
qint64 LineListLoader::totalCents(const LineList& lines) {
    qint64 cents = 0;
    for (const LineRecord& r : lines) {
        double v = 0;
        // A sum that would leave the range stays where it was; checkedTotalCents() refuses it.
        if (Money::parse(r.cell(LineRecord::LineTotal), &v))
            Money::addCents(&cents, Money::toCents(v));
    }
    return cents;
}

std::optional<qint64> LineListLoader::checkedTotalCents(const LineList& lines) {
    qint64 cents = 0;
    for (const LineRecord& r : lines) {
        const QString total = r.cell(LineRecord::LineTotal);
        // Rows without a total, such as option and serial number rows, are no error, and their
        // quantity is not examined.
        if (total.isEmpty())
            continue;
        double v = 0;
        double quantity = 0;
        const QString q = r.cell(LineRecord::Quantity);
        // The quantity does not enter the sum, but one that is present must still be readable. A
        // single bad row discards the whole sum.
        if (!Money::parse(total, &v) || (!q.isEmpty() && !Money::parse(q, &quantity)) ||
            !Money::addCents(&cents, Money::toCents(v)))
            return std::nullopt;
    }
    return cents;
}

LineList LineListLoader::load(const QSqlDatabase& db, qint64 receipt, const QString& operatorId,
                              const Options& options) {
    LineList out;
    if (operatorId.isEmpty() || receipt == 0)
        return out;
    // Discount lines are left out here and fetched under their article below. A line whose tpPLU
    // is NULL drops out too, because the SQL comparison <> is not true for NULL.
    QSqlQuery q =
        Sql::exec(db,
                  QStringLiteral("SELECT * FROM TBL_TEMP WHERE tpBonID = ? AND tpPLU <> ? "
                                 "AND tpKellnerID = ? ORDER BY tpDate, ID"),
                  {receipt, QStringLiteral("ART"), operatorId});
    // The article lines are collected first and the query is finished before the queries for each
    // line start, so the two do not overlap. A line without a name is dropped together with the
    // rows that would hang below it.
    QList<LineRecord> lines;
    while (q.next()) {
        LineRecord r = rowOf(q);
        if (!r.cell(LineRecord::Name).isEmpty())
            lines.append(r);
    }
    q.finish();

    QHash<int, QString> optionTypes;
    QHash<qint64, DepositKindRow> kinds;
    for (const LineRecord& line : std::as_const(lines)) {
        out.append(line);
        const QString id = line.cell(LineRecord::Key);

        const QString o1 = line.cell(LineRecord::Option1).trimmed();
        const QString o2 = line.cell(LineRecord::Option2).trimmed();
        if (options.optionView && (!o1.isEmpty() || !o2.isEmpty())) {
            QStringList parts;
            for (const QString& o : {o1, o2})
                if (!o.isEmpty())
                    parts << optionText(db, o, optionTypes);
            LineRecord opt;
            // The option row carries the fixed key "1", whereas deposit and serial number rows
            // carry the key of their article line.
            opt.set(LineRecord::Key, QStringLiteral("1"));
            opt.set(LineRecord::Plu, LineKinds::codeOf(LineKind::Options));
            opt.set(LineRecord::Name, parts.join(QStringLiteral(" | ")));
            out.append(opt);
        }

        // Discount lines point to their article through tpRabattID, which holds the article line's
        // ID. The marker spares the query for lines without a discount.
        if (!isZeroMarker(line.cell(LineRecord::ARabatt))) {
            QSqlQuery d = Sql::exec(db,
                                    QStringLiteral("SELECT * FROM TBL_TEMP WHERE tpBonID = ? AND "
                                                   "tpPLU = ? AND tpRabattID = ? AND "
                                                   "tpKellnerID = ? ORDER BY tpDate, ID"),
                                    {receipt, QStringLiteral("ART"), id.toLongLong(), operatorId});
            while (d.next())
                out.append(rowOf(d));
        }

        bool kindOk = false;
        // An empty or unreadable cell fails the conversion and 0 means no deposit; in both cases
        // no deposit row is made.
        const qint64 kindId = line.cell(LineRecord::Leergut).trimmed().toLongLong(&kindOk);
        if (kindOk && kindId != 0) {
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
            // A deposit kind that is no longer in TBL_PFAND gives no row, and the article line
            // stays as it is.
            if (it->found) {
                double quantity = 0;
                Money::parse(line.cell(LineRecord::Quantity), &quantity);
                LineRecord pf;
                pf.set(LineRecord::Key, id);
                pf.set(LineRecord::Plu, LineKinds::codeOf(LineKind::Deposit));
                pf.set(LineRecord::Name, it->name);
                pf.set(LineRecord::Quantity, line.cell(LineRecord::Quantity));
                pf.set(LineRecord::UnitPrice, Money::format(it->price));
                pf.set(LineRecord::Rate, Money::formatNumber(it->tax, 6));
                // Price and rate come from TBL_PFAND at loading time, not from the receipt line: a
                // deposit of 0.25 with a quantity of 6 gives a total of 1.50.
                pf.set(LineRecord::LineTotal, Money::format(it->price * quantity));
                // In a deposit row this cell holds the ID of the deposit kind, not an article's
                // EAN.
                pf.set(LineRecord::Ean, QString::number(kindId));
                pf.set(LineRecord::KeyId, id);
                pf.set(LineRecord::Rate2, Money::formatNumber(it->tax, 6));
                pf.set(LineRecord::TaxKey1, it->taxId);
                out.append(pf);
            }
        }

        const QString serial = line.cell(LineRecord::SerialNumber).trimmed();
        if (!serial.isEmpty()) {
            // This row has neither quantity nor total, so it leaves the sums unchanged.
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
