/*
 * Reads stored receipts back for a single register: heads from tbl_bestellungen, lines from
 * TBL_VWAREN. Every query here is a SELECT that binds m_registerId against KassenID, so receipts
 * of other registers stay invisible. The single-head lookups meet in head(), while the two list
 * queries assemble their SQL and its values step by step and hand each row to summaryOf(). Cells
 * pass through small converters, because NULL or text that is not a number has to become a defined
 * value instead of an error.
 */
#include "receipts/StoredReceiptStore.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/RepeatedTexts.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
// Goes through the cell's text, so NULL, "" and text such as "K7" or "2.5" all give 0, while " 12
// " gives 12.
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

// Anything but NULL, "", "0" and "false" counts as set. Going through lower-case text lets one
// test cover columns delivered as a number (1, -1) and as a boolean ("true").
bool flag(const QVariant& v) {
    const QString t = v.toString().trimmed().toLower();
    return !t.isEmpty() && t != QLatin1String("0") && t != QLatin1String("false");
}

// Replaces only NULL; an empty text stays empty.
QString orZero(const QVariant& v) {
    return v.isNull() ? QStringLiteral("0") : v.toString();
}

// LIKE pattern that finds the code anywhere, its own % and _ taken literally (escape "!").
QString containsPattern(const QString& code) {
    QString escaped;
    for (QChar c : code.toLower()) {
        // The escape character needs escaping too, or a "!" in the code would swallow the
        // character after it. Example: "A_5%" becomes "%a!_5!%%", in which only the outer two %
        // are wildcards. Lower case matches the LOWER() around the columns in search().
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The columns: ID, Rechnungsnr, Datum, Summe, Cashmode, aStorno, Eingabe, Ausgabe,
// KundenRabatt, ZWSRabatt, then (listing only) Artikel and sAbholdatum.
StoredReceiptStore::Summary summaryOf(const QSqlQuery& q, bool listing, RepeatedTexts& texts) {
    // Cells are read by position, so both SELECT lists that end here must keep the same first ten
    // columns in the same order.
    StoredReceiptStore::Summary r;
    r.id = q.value(0).toString();
    r.number = q.value(1).toString();
    r.date = q.value(2).toString();
    r.total = q.value(3).toDouble();
    r.cashmode = texts.share(4, q.value(4).toString());
    r.storno = texts.share(5, orZero(q.value(5)));
    r.cashIn = flag(q.value(6));
    r.cashOut = flag(q.value(7));
    r.customerDiscount = texts.share(8, orZero(q.value(8)));
    r.subtotalDiscount = texts.share(9, orZero(q.value(9)));
    // search() selects only ten columns; positions 10 and 11 exist just in the query of
    // receiptsBetween().
    if (listing) {
        r.article = texts.share(10, q.value(10).toString());
        r.pickupDate = texts.share(11, orZero(q.value(11)));
    }
    return r;
}
} // namespace

ReceiptHeadRecord StoredReceiptStore::headByNumber(const QString& number) const {
    const QString k = number.trimmed();
    if (k.isEmpty())
        return {};
    // The sort is part of the condition text and puts the lowest ID first. As head() reads one
    // row, a number stored twice gives the older row.
    return head(QStringLiteral("Rechnungsnr = ? AND KassenID = ? ORDER BY ID"), k);
}

// An ID that is not a whole number returns a record with found == false without asking the
// database.
ReceiptHeadRecord StoredReceiptStore::headById(const QString& id) const {
    bool numeric = false;
    const qint64 key = id.trimmed().toLongLong(&numeric);
    if (!numeric)
        return {};
    return head(QStringLiteral("ID = ? AND KassenID = ?"), key);
}

// where is pasted into the SQL as it stands, so it must be fixed text with exactly two
// placeholders: first the key, then the register. Values belong in key, never in where.
ReceiptHeadRecord StoredReceiptStore::head(const QString& where, const QVariant& key) const {
    ReceiptHeadRecord h;
    bool ok = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT ID, Rechnungsnr, PersonalID, Datum, Summe,"
                                           " Gegeben, Cashmode, Zabschlag, KUNDENID, KundenText,"
                                           " KUNDENLAID, aStorno, KundenRabatt, ZWSRabatt,"
                                           " TischText, Eingabe, Ausgabe, KassenID"
                                           " FROM tbl_bestellungen WHERE ") +
                                where,
                            {key, m_registerId}, &ok);
    // A failed query and a missing row look the same to the caller: found stays false.
    if (!ok || !q.next())
        return h;
    h.found = true;
    h.id = q.value(0).toString();
    h.number = q.value(1).toString();
    h.operatorId = q.value(2).toString();
    h.date = DateFormats::fromDb(q.value(3).toString());
    h.total = doubleOrZero(q.value(4));
    h.given = doubleOrZero(q.value(5));
    h.cashmode = q.value(6).toString();
    h.zClosing = longOrZero(q.value(7));
    h.customerId = longOrZero(q.value(8));
    h.customerText = q.value(9).toString();
    h.customerAddressId = longOrZero(q.value(10));
    h.storno = static_cast<int>(longOrZero(q.value(11)));
    h.customerDiscount = doubleOrZero(q.value(12));
    h.subtotalDiscount = doubleOrZero(q.value(13));
    h.tischText = q.value(14).toString();
    // Eingabe is tested first and wins if both flags are set; with neither, kind keeps its
    // default, Sale.
    if (flag(q.value(15)))
        h.kind = ReceiptHeadRecord::CashIn;
    else if (flag(q.value(16)))
        h.kind = ReceiptHeadRecord::CashOut;
    // The trimmed text is kept, not the parsed number: " 02 " gives "02", while "K1" or an empty
    // cell gives "1".
    const QString reg = q.value(17).toString().trimmed();
    bool numeric = false;
    reg.toLongLong(&numeric);
    h.registerId = numeric ? reg : QStringLiteral("1");
    return h;
}

// *ok tells an empty receipt from a failure: it is true only when the query ran, and false for a
// headId that is not a number. Callers that pass no ok get an empty list in each of these cases.
QList<ReceiptLine> StoredReceiptStore::lines(const QString& headId, bool* ok) const {
    QList<ReceiptLine> out;
    bool numeric = false;
    const qint64 id = headId.trimmed().toLongLong(&numeric);
    bool ran = false;
    if (numeric) {
        QSqlQuery q = Sql::exec(m_db,
                                QStringLiteral("SELECT ID, PLU, PRODNAME, prodEAN, ProdTax,"
                                               " ProdTaxID, ProdPrice, PRODVOL FROM TBL_VWAREN"
                                               " WHERE BonNr = ? AND KassenID = ?"
                                               " ORDER BY prodEAN ASC, ID ASC"),
                                {id, m_registerId}, &ran);
        while (ran && q.next()) {
            ReceiptLine l;
            l.id = q.value(0).toLongLong();
            l.code = q.value(1).toString();
            l.kind = LineKinds::kindOf(l.code);
            l.name = q.value(2).toString();
            l.ean = q.value(3).toString();
            l.rate = doubleOrZero(q.value(4));
            l.taxKey = q.value(5).isNull() ? QString() : q.value(5).toString();
            l.unitPriceCents = Money::toCents(doubleOrZero(q.value(6)));
            // The query reads no second rate, so rate2 repeats the first and secondRate stays
            // false.
            l.rate2 = l.rate;
            l.quantity = doubleOrZero(q.value(7));
            // ReceiptLine totals treat a line without this mark as having no price. It is set even
            // when ProdPrice is NULL, which then counts as 0 cents.
            l.priced = true;
            out.append(l);
        }
    }
    if (ok)
        *ok = ran;
    return out;
}

// Both bounds are inclusive, and an invalid QDateTime leaves its side open. Without an operatorId
// the receipts of all operators are listed; an empty but present one still filters, on PersonalID
// = "".
QList<StoredReceiptStore::Summary>
StoredReceiptStore::receiptsBetween(const QDateTime& from, const QDateTime& to,
                                    const std::optional<QString>& operatorId) const {
    // COALESCE keeps heads whose Artikel is NULL: NULL <> 'Gutschein' is not true in SQL, so a
    // plain comparison would drop them.
    QString sql = QStringLiteral("SELECT ID, Rechnungsnr, Datum, Summe, Cashmode, aStorno, Eingabe,"
                                 " Ausgabe, KundenRabatt, ZWSRabatt, Artikel, sAbholdatum"
                                 " FROM tbl_bestellungen WHERE COALESCE(Artikel, '') <> "
                                 "'Gutschein' AND KassenID = ?");
    // Values are bound by position, so each condition added below must append its "?" and its
    // value together, in the same order.
    QVariantList args{m_registerId};
    if (operatorId) {
        sql += QStringLiteral(" AND PersonalID = ?");
        args << *operatorId;
    }
    if (from.isValid()) {
        sql += QStringLiteral(" AND Datum >= ?");
        args << DateFormats::toDb(from);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND Datum <= ?");
        args << DateFormats::toDb(to);
    }
    sql += QStringLiteral(" ORDER BY ID");
    QList<Summary> rows;
    QSqlQuery q = Sql::exec(m_db, sql, args);
    RepeatedTexts texts;
    while (q.next())
        rows << summaryOf(q, true, texts);
    return rows;
}

// The criteria are combined with AND, and an empty one is left out; with none given, every receipt
// of the register comes back. number must match exactly, code may occur anywhere in a line's
// serial number or EAN, and voucherCode is compared untrimmed.
QList<StoredReceiptStore::Summary>
StoredReceiptStore::search(const QString& number, const QString& code, const QString& voucherCode,
                           const std::optional<QString>& operatorId) const {
    QString sql = QStringLiteral(
        "SELECT tbl_bestellungen.ID, tbl_bestellungen.Rechnungsnr, tbl_bestellungen.Datum, "
        "tbl_bestellungen.Summe, tbl_bestellungen.Cashmode, tbl_bestellungen.aStorno, "
        "tbl_bestellungen.Eingabe, tbl_bestellungen.Ausgabe, tbl_bestellungen.KundenRabatt, "
        "tbl_bestellungen.ZWSRabatt ");
    const QString n = number.trimmed();
    const QString c = code.trimmed();
    // The lines are joined only when a code is searched; otherwise the inner join would hide heads
    // that have no lines. Column names carry their table because both tables have ID and KassenID.
    if (!c.isEmpty())
        sql += QStringLiteral("FROM tbl_bestellungen INNER JOIN tbl_vwaren ON tbl_vwaren.BonNr = "
                              "tbl_bestellungen.ID ");
    else
        sql += QStringLiteral("FROM tbl_bestellungen ");
    sql += QStringLiteral("WHERE tbl_bestellungen.KassenID = ?");
    QVariantList args{m_registerId};
    if (operatorId) {
        sql += QStringLiteral(" AND tbl_bestellungen.PersonalID = ?");
        args << *operatorId;
    }
    if (!n.isEmpty()) {
        sql += QStringLiteral(" AND tbl_bestellungen.Rechnungsnr = ?");
        args << n;
    }
    if (!c.isEmpty()) {
        sql += QStringLiteral(" AND (LOWER(tbl_vwaren.ProdSerienNr) LIKE ? ESCAPE '!' OR "
                              "LOWER(tbl_vwaren.prodEAN) LIKE ? ESCAPE '!')");
        // Bound twice, as each of the two LIKE placeholders takes its own value.
        args << containsPattern(c) << containsPattern(c);
    }
    if (!voucherCode.isEmpty()) {
        sql += QStringLiteral(" AND tbl_bestellungen.TischText = ?");
        args << voucherCode;
    }
    sql += QStringLiteral(" ORDER BY tbl_bestellungen.ID");
    QList<Summary> rows;
    QSqlQuery q = Sql::exec(m_db, sql, args);
    RepeatedTexts texts;
    while (q.next())
        rows << summaryOf(q, false, texts);
    return rows;
}

// Sorts the other way round from headByNumber(): the highest ID comes first, so the latest receipt
// carrying the voucher code is the one wanted.
QString StoredReceiptStore::numberOfVoucher(const QString& voucherCode) const {
    return Sql::scalar(m_db,
                       QStringLiteral("SELECT Rechnungsnr FROM tbl_bestellungen WHERE TischText "
                                      "= ? AND KassenID = ? ORDER BY ID DESC"),
                       {voucherCode, m_registerId})
        .toString();
}
