/*
 * Does the journal's reading in the barest way, as a floor to time against. Both functions put
 * their own column list in front of the same joined FROM and WHERE text and bind the period to its
 * two placeholders. One pulls every line into memory and returns the count, the other lets the
 * database do the summing.
 */
#include "JournalFloor.h"

#include "foundation/Sql.h"

#include <QSqlQuery>
#include <vector>

namespace {
// One line as the bare query hands it over.
struct BareRow {
    QString date, ean, name, login, number, cashmode, customerText;
    double price = 0, quantity = 0, rate = 0;
    qint64 receipt = 0;
    bool cashIn = false, cashOut = false;
};

// The period must hold two values, first the start and then the end, and both bounds are included.
// These are inner joins: a line whose receipt has no matching tbl_personal row is left out.
// PersonalID is cast because it is compared as text.
const QString kBareFrom =
    QStringLiteral(" FROM tbl_bestellungen, tbl_vwaren, tbl_personal"
                   " WHERE tbl_bestellungen.ID = tbl_vwaren.BonNr"
                   " AND CAST(tbl_personal.PersonalID AS VARCHAR(20)) = tbl_bestellungen.PersonalID"
                   " AND tbl_bestellungen.Datum >= ? AND tbl_bestellungen.Datum <= ?");

} // namespace

// order is pasted into the statement, as a placeholder cannot stand for column names, so it must
// be a valid ORDER BY list over these tables.
std::size_t JournalFloor::rows(const QSqlDatabase& db, const QVariantList& period,
                               const QString& order) {
    std::vector<BareRow> rows;
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT tbl_vwaren.date, tbl_vwaren.prodEAN, tbl_vwaren.PRODNAME,"
                       " tbl_vwaren.ProdPrice, tbl_vwaren.PRODVOL, tbl_vwaren.ProdTax,"
                       " tbl_personal.Login, tbl_bestellungen.Rechnungsnr,"
                       " tbl_bestellungen.Cashmode, tbl_vwaren.BonNr, tbl_bestellungen.Eingabe,"
                       " tbl_bestellungen.Ausgabe, tbl_bestellungen.KundenText") +
            kBareFrom + QStringLiteral(" ORDER BY ") + order,
        period);
    while (q.next()) {
        BareRow r;
        // The indexes follow the SELECT list above, so a column added or moved there shifts them.
        // Converting every field makes the floor pay for building the rows, not just for fetching
        // them.
        r.date = q.value(0).toString();
        r.ean = q.value(1).toString();
        r.name = q.value(2).toString();
        r.price = q.value(3).toDouble();
        r.quantity = q.value(4).toDouble();
        r.rate = q.value(5).toDouble();
        r.login = q.value(6).toString();
        r.number = q.value(7).toString();
        r.cashmode = q.value(8).toString();
        r.receipt = q.value(9).toLongLong();
        r.cashIn = q.value(10).toInt() != 0;
        r.cashOut = q.value(11).toInt() != 0;
        r.customerText = q.value(12).toString();
        rows.push_back(std::move(r));
    }
    return rows.size();
}

double JournalFloor::total(const QSqlDatabase& db, const QVariantList& period) {
    return Sql::scalar(db,
                       QStringLiteral("SELECT Sum(tbl_vwaren.PRODVOL * tbl_vwaren.ProdPrice),"
                                      " Sum(tbl_vwaren.PRODVOL * tbl_vwaren.ProdPrice * 100 /"
                                      " (tbl_vwaren.ProdTax + 100))") +
                           kBareFrom,
                       period)
        .toDouble();
}
