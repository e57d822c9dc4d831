/*
 * Rebuilds a receipt from its two tables in two steps: the head is found by receipt number or ID,
 * then its ID, not its number, selects the lines. Both queries also filter by register. Neither
 * step reports an error; a failed lookup shows as a head with an empty id or as an empty list.
 */
#include "StoredReceipt.h"

#include "DateFormats.h"
#include "Money.h"
#include "Sql.h"

#include <QSqlQuery>
#include <QVariant>

// Fifteen significant digits hide binary rounding, so a sum of 0.1 and 0.2 gives "0,3", and the
// 'g' format drops trailing zeros. Values from 1e15 on would appear with an exponent.
QString StoredReceipt::numberText(double value) {
    QString t = QString::number(value, 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

ReceiptHead StoredReceipt::loadHead(const QSqlDatabase& db, const QString& key, bool byNumber,
                                    const QString& registerId) {
    ReceiptHead head;
    QSqlQuery q;
    if (byNumber) {
        q = Sql::exec(db,
                      QStringLiteral("SELECT * FROM TBL_BESTELLUNGEN WHERE Rechnungsnr = ? AND "
                                     "KassenID = ? ORDER BY ID"),
                      {key, registerId});
    } else {
        bool ok = false;
        const qint64 id = key.trimmed().toLongLong(&ok);
        if (!ok)
            return head;
        q = Sql::exec(db,
                      QStringLiteral("SELECT * FROM TBL_BESTELLUNGEN WHERE ID = ? AND "
                                     "KassenID = ?"),
                      {id, registerId});
    }
    // Only the first row is used; if a number occurs more than once in the register, ORDER BY ID
    // makes that the oldest ID.
    if (!q.next())
        return head;
    auto text = [&](const char* column) { return q.value(QLatin1String(column)).toString(); };
    head.id = text("ID");
    head.number = text("Rechnungsnr");
    head.operatorId = text("PersonalID");
    const QString stored = text("Datum");
    const QDateTime when = DateFormats::fromDb(stored);
    // A date that cannot be parsed is kept as stored rather than printed blank.
    head.dateText = when.isValid() ? DateFormats::display(when) : stored;
    head.barcodeDigits = text("TischText");
    head.registerId = text("KassenID");
    head.cashmode = text("Cashmode");
    bool ok = false;
    const qint64 customer = q.value(QStringLiteral("KUNDENID")).toLongLong(&ok);
    head.customerId = ok ? QString::number(customer) : QStringLiteral("0");
    head.customerText = text("KundenText");
    head.total = text("Summe");
    return head;
}

LineList StoredReceipt::loadLines(const QSqlDatabase& db, const QString& headId,
                                  const QString& registerId) {
    LineList lines;
    bool ok = false;
    const qint64 id = headId.trimmed().toLongLong(&ok);
    // The empty id of a head that was not found ends here too, so the two loads can be chained
    // without a check between them.
    if (!ok)
        return lines;
    QSqlQuery q = Sql::exec(db,
                            QStringLiteral("SELECT * FROM TBL_VWAREN WHERE BonNr = ? AND "
                                           "KassenID = ? ORDER BY prodEAN, ID"),
                            {id, registerId});
    struct Group {
        LineRecord row;
        QString ean, name;
        double price = 0;
        double quantity = 0;
    };
    QList<Group> groups;
    while (q.next()) {
        const QString ean = q.value(QStringLiteral("prodEAN")).toString();
        const QString name = q.value(QStringLiteral("PRODNAME")).toString();
        const double price = q.value(QStringLiteral("ProdPrice")).toDouble();
        const double quantity = q.value(QStringLiteral("PRODVOL")).toDouble();
        // Only the last group is compared, which relies on the sort by prodEAN. Within one EAN the
        // order is by ID, so names A, B, A stay three rows. Prices must be exactly equal as
        // doubles.
        if (!groups.isEmpty() && groups.last().ean == ean && groups.last().name == name &&
            groups.last().price == price) {
            groups.last().quantity += quantity;
            continue;
        }
        Group g;
        g.ean = ean;
        g.name = name;
        g.price = price;
        g.quantity = quantity;
        LineRecord& r = g.row;
        const QString rate = numberText(q.value(QStringLiteral("ProdTax")).toDouble());
        r.set(LineRecord::Key, q.value(QStringLiteral("ID")).toString());
        r.set(LineRecord::Plu, q.value(QStringLiteral("PLU")).toString());
        r.set(LineRecord::Name, name);
        r.set(LineRecord::UnitPrice, Money::format(price));
        r.set(LineRecord::Rate, rate);
        r.set(LineRecord::Ean, ean);
        r.set(LineRecord::ARabatt, QStringLiteral("0"));
        r.set(LineRecord::KundenRabatt, QStringLiteral("0"));
        r.set(LineRecord::ZwsRabatt, QStringLiteral("0"));
        r.set(LineRecord::Leergut, QStringLiteral("0"));
        r.set(LineRecord::Rate2, rate);
        r.set(LineRecord::TaxMode, QStringLiteral("0"));
        const QVariant taxKey = q.value(QStringLiteral("ProdTaxID"));
        r.set(LineRecord::TaxKey1, taxKey.isNull() ? QString() : taxKey.toString());
        groups.append(g);
    }
    // Quantity and total wait until all rows are read, because a group can still grow: 2 and 1
    // pieces at 0.25 become quantity "3" and a total of 0.75.
    for (Group& g : groups) {
        g.row.set(LineRecord::Quantity, numberText(g.quantity));
        g.row.set(LineRecord::LineTotal,
                  g.price == 0 ? QString() : Money::format(g.quantity * g.price));
        lines.append(g.row);
    }
    return lines;
}
