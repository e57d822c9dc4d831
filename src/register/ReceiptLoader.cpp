/*
 * Reads a stored receipt back from the database: one head row from tbl_bestellungen and its sale
 * rows from TBL_VWAREN, both restricted to the register id given to the constructor.
 * loadReceiptHead keeps the row's ID as text, the form in which loadReceiptLines takes it, and
 * printHead turns a loaded head into the fields for printing. A bad key, a failed query or no
 * matching row is not reported as an error; the caller gets an empty head or list.
 */
#include "register/ReceiptLoader.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {
// Goes through trimmed text, so a padded " 7 " gives 7, while null, empty text or "12a" gives 0.
qint64 longOrZero(const QVariant& v) {
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double doubleOrZero(const QVariant& v) {
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

// Anything but empty text, "0" and "false" counts as set, so "1", "-1" and "True" are all true and
// null is false.
bool flag(const QVariant& v) {
    const QString t = v.toString().trimmed().toLower();
    return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false");
}
} // namespace

ReceiptLoader::ReceiptLoader(const QSqlDatabase& db, const QString& registerId)
    : m_db(db), m_registerId(registerId) {}

QString ReceiptLoader::quantityText(double quantity) {
    return Money::formatNumber(quantity, 6);
}

QString ReceiptLoader::rateText(double rate) {
    return Money::formatNumber(rate, 6);
}

ReceiptHead ReceiptLoader::printHead(const ReceiptHeadRecord& head) {
    ReceiptHead p;
    p.number = head.number;
    p.operatorId = head.operatorId;
    p.dateText = DateFormats::display(head.date);
    p.barcodeDigits = head.tischText;
    p.registerId = head.registerId;
    p.cashmode = head.cashmode;
    // A missing customer was loaded as 0, so it appears here as the text "0" and not as an empty
    // string.
    p.customerId = QString::number(head.customerId);
    p.customerText = head.customerText;
    return p;
}

ReceiptHeadRecord ReceiptLoader::loadReceiptHead(const QString& key, bool byNumber) const {
    ReceiptHeadRecord h;
    const QString k = key.trimmed();
    if (k.isEmpty())
        return h;
    QSqlQuery q;
    bool ok = false;
    if (byNumber) {
        // The number is bound as text. Should several rows share it, the one with the lowest ID is
        // used, because only the first row is read.
        q = Sql::exec(m_db,
                      QStringLiteral("SELECT * FROM tbl_bestellungen WHERE Rechnungsnr = ? AND "
                                     "KassenID = ? ORDER BY ID"),
                      {k, m_registerId}, &ok);
    } else {
        bool numeric = false;
        const qint64 id = k.toLongLong(&numeric);
        if (!numeric)
            return h;
        q = Sql::exec(
            m_db, QStringLiteral("SELECT * FROM tbl_bestellungen WHERE ID = ? AND KassenID = ?"),
            {id, m_registerId}, &ok);
    }
    if (!ok || !q.next())
        return h;
    // Set only once a row has been read, so each early return above leaves the head as
    // constructed.
    h.found = true;
    h.id = q.value(QStringLiteral("ID")).toString();
    h.number = q.value(QStringLiteral("Rechnungsnr")).toString();
    h.operatorId = q.value(QStringLiteral("PersonalID")).toString();
    h.date = DateFormats::fromDb(q.value(QStringLiteral("Datum")).toString());
    h.total = doubleOrZero(q.value(QStringLiteral("Summe")));
    h.given = doubleOrZero(q.value(QStringLiteral("Gegeben")));
    h.cashmode = q.value(QStringLiteral("Cashmode")).toString();
    h.zClosing = longOrZero(q.value(QStringLiteral("Zabschlag")));
    h.customerId = longOrZero(q.value(QStringLiteral("KUNDENID")));
    h.customerText = q.value(QStringLiteral("KundenText")).toString();
    h.customerAddressId = longOrZero(q.value(QStringLiteral("KUNDENLAID")));
    h.storno = int(longOrZero(q.value(QStringLiteral("aStorno"))));
    h.customerDiscount = doubleOrZero(q.value(QStringLiteral("KundenRabatt")));
    h.subtotalDiscount = doubleOrZero(q.value(QStringLiteral("ZWSRabatt")));
    h.tischText = q.value(QStringLiteral("TischText")).toString();
    // Eingabe is tested first and wins if both flags are set; with neither, kind keeps its
    // default.
    if (flag(q.value(QStringLiteral("Eingabe"))))
        h.kind = ReceiptHeadRecord::CashIn;
    else if (flag(q.value(QStringLiteral("Ausgabe"))))
        h.kind = ReceiptHeadRecord::CashOut;
    const QString reg = q.value(QStringLiteral("KassenID")).toString().trimmed();
    bool numeric = false;
    reg.toLongLong(&numeric);
    // A register id that is no whole number is replaced by "1"; a numeric one keeps its trimmed
    // text, so "01" stays "01".
    h.registerId = numeric ? reg : QStringLiteral("1");
    return h;
}

// Turns the sale rows into print lines in two passes: neighbouring rows of the same article are
// merged while reading, then each group is formatted once.
LineList ReceiptLoader::loadReceiptLines(const QString& headId) const {
    LineList out;
    bool numeric = false;
    const qint64 id = headId.trimmed().toLongLong(&numeric);
    if (!numeric)
        return out;
    bool ok = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT * FROM TBL_VWAREN WHERE BonNr = ? AND "
                                           "KassenID = ? ORDER BY prodEAN ASC, ID ASC"),
                            {id, m_registerId}, &ok);
    if (!ok)
        return out;

    // Holds unformatted figures so that quantities can still be added up. A merged line keeps the
    // ID, PLU, rate and tax key of its first row.
    struct Group {
        QString firstId, plu, name, ean, taxKey;
        double rate = 0;
        qint64 priceCents = 0;
        double quantity = 0;
    };
    QList<Group> groups;
    while (q.next()) {
        Group g;
        g.firstId = q.value(QStringLiteral("ID")).toString();
        g.plu = q.value(QStringLiteral("PLU")).toString();
        g.name = q.value(QStringLiteral("PRODNAME")).toString();
        g.ean = q.value(QStringLiteral("prodEAN")).toString();
        g.rate = doubleOrZero(q.value(QStringLiteral("ProdTax")));
        const QVariant key = q.value(QStringLiteral("ProdTaxID"));
        g.taxKey = key.isNull() ? QString() : key.toString();
        // Whole cents make the price comparison below exact, which it would not be with doubles.
        g.priceCents = Money::toCents(doubleOrZero(q.value(QStringLiteral("ProdPrice"))));
        g.quantity = doubleOrZero(q.value(QStringLiteral("PRODVOL")));
        if (!groups.isEmpty()) {
            // Only the previous group is compared, which relies on the query sorting by prodEAN.
            // Within one EAN the ID order counts: prices of 25, 25 and 15 cents give two lines,
            // but 25, 15 and 25 give three.
            Group& last = groups.last();
            if (last.ean == g.ean && last.name == g.name && last.priceCents == g.priceCents) {
                last.quantity += g.quantity;
                continue;
            }
        }
        groups.append(g);
    }

    for (const Group& g : groups) {
        LineRecord r;
        r.set(LineRecord::Key, g.firstId);
        r.set(LineRecord::Plu, g.plu);
        r.set(LineRecord::Name, g.name);
        r.set(LineRecord::Quantity, quantityText(g.quantity));
        r.set(LineRecord::UnitPrice, Money::formatCents(g.priceCents));
        r.set(LineRecord::Rate, rateText(g.rate));
        // The total is worked out from the summed quantity: rows of 2 and 3 at 25 cents give 0.25
        // * 5 = 1.25. A price of zero leaves the cell empty.
        r.set(LineRecord::LineTotal,
              g.priceCents == 0 ? QString()
                                : Money::format(Money::fromCents(g.priceCents) * g.quantity));
        r.set(LineRecord::Ean, g.ean);
        // Nothing read into the group supplies these cells, so they get a fixed "0".
        r.set(LineRecord::ARabatt, QStringLiteral("0"));
        r.set(LineRecord::KundenRabatt, QStringLiteral("0"));
        r.set(LineRecord::ZwsRabatt, QStringLiteral("0"));
        r.set(LineRecord::Leergut, QStringLiteral("0"));
        r.set(LineRecord::Rate2, rateText(g.rate));
        r.set(LineRecord::TaxMode, QStringLiteral("0"));
        r.set(LineRecord::TaxKey1, g.taxKey);
        out.append(r);
    }
    return out;
}
