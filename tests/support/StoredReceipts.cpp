/*
 * Turns its arguments into column and value lists, one inserted row per call, and leaves it to the
 * test that the rows fit together. A receipt comes first, because addLine() needs the ID it
 * returned; closings and empties rows stand alone. Besides the connection, the object holds just
 * the running receipt number, which starts over with each new object.
 */
#include "StoredReceipts.h"

#include "foundation/DateFormats.h"
#include "foundation/Sql.h"

namespace {
// "" is stored as NULL, as the receipts of the till leave unset texts.
QVariant orNull(const QString& text) {
    // The null keeps its string type, so the value is bound as a text NULL.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}
} // namespace

qint64 StoredReceipts::addReceipt(const Head& h) {
    // Counts up even if the insert fails. The first receipt is "00001", the twelfth "00012";
    // numbers above 99999 just grow longer.
    ++m_number;
    return Sql::insert(m_db, QStringLiteral("TBL_BESTELLUNGEN"),
                       {{QStringLiteral("Rechnungsnr"),
                         QStringLiteral("%1").arg(m_number, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("PersonalID"), h.operatorId},
                        {QStringLiteral("Datum"), DateFormats::toDb(h.datum)},
                        {QStringLiteral("Artikel"), h.artikel},
                        {QStringLiteral("Summe"), 0.0},
                        {QStringLiteral("KassenID"), h.kassenId},
                        {QStringLiteral("Cashmode"), orNull(h.cashmode)},
                        {QStringLiteral("KundenText"), orNull(h.kundenText)},
                        {QStringLiteral("Zabschlag"), h.zabschlag},
                        {QStringLiteral("Eingabe"), h.eingabe ? 1 : 0},
                        {QStringLiteral("Ausgabe"), h.ausgabe ? 1 : 0}});
}

qint64 StoredReceipts::addSale(const QString& op, const QDateTime& datum) {
    Head h;
    h.operatorId = op;
    h.datum = datum;
    return addReceipt(h);
}

// An empty name is stored as it is; NULL there needs nullName. The head's Summe is not updated:
// three pieces at 0.15 leave it at 0.
bool StoredReceipts::addLine(qint64 receipt, const Line& l) {
    return Sql::insertRow(
        m_db, QStringLiteral("TBL_VWAREN"),
        {{QStringLiteral("BonNr"), receipt},
         {QStringLiteral("PLU"), l.plu},
         {QStringLiteral("PRODNAME"),
          l.nullName ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.name)},
         {QStringLiteral("ProdPrice"), l.price},
         {QStringLiteral("PRODVOL"), l.quantity},
         {QStringLiteral("ProdTax"), l.rate},
         {QStringLiteral("Storno"), l.storno},
         {QStringLiteral("prodEAN"), orNull(l.ean)},
         {QStringLiteral("date"), l.date.isValid() ? QVariant(DateFormats::toDb(l.date))
                                                   : QVariant(QMetaType(QMetaType::QString))},
         {QStringLiteral("KassenID"), l.kassenId}});
}

// Adds the closing's row only: receipts already stored keep the zabschlag given in their Head.
bool StoredReceipts::addClosing(int nr, const QDateTime& datumBis) {
    return Sql::insertRow(m_db, QStringLiteral("TBL_ZABSCHLAG"),
                          {{QStringLiteral("Nr"), qint64(nr)},
                           {QStringLiteral("DatumBis"), DateFormats::toDb(datumBis)},
                           {QStringLiteral("Kassenbestand"), 0.0}});
}

// The price is negative here, while a Line's default is positive; a quantity of 10 is stored as
// -0.15 and 10, not as their product.
bool StoredReceipts::addStock(qint64 kind, double quantity) {
    return addIntake(kind, QStringLiteral("Sorte"), -0.15, quantity);
}

bool StoredReceipts::addIntake(qint64 kind, const QString& name, double price, double quantity) {
    return Sql::insertRow(m_db, QStringLiteral("tbl_leergut"),
                          {{QStringLiteral("Pf_ID"), kind},
                           {QStringLiteral("Pf_name"), name},
                           {QStringLiteral("Lg_preis"), price},
                           {QStringLiteral("Lg_menge"), quantity}});
}
