/*
 * Maps what StoredReceiptStore returns for one receipt to the records that the printing code
 * takes. Head and lines are fetched by separate calls, and the line list needs the head's ID, not
 * its number. Neighbouring equal lines are merged first, and only then are the amounts turned into
 * cell text.
 */
#include "printing/ReceiptLoader.h"

#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "receipts/StoredReceiptStore.h"

ReceiptLoader::ReceiptLoader(const QSqlDatabase& db, const QString& registerId)
    : m_db(db), m_registerId(registerId) {}

QString ReceiptLoader::quantityText(double quantity) {
    return Money::formatNumber(quantity, 6);
}

// ReceiptPrinter finds a row's tax entry by comparing this text with its own rate text, so both
// must keep the same formatting call.
QString ReceiptLoader::rateText(double rate) {
    return Money::formatNumber(rate, 6);
}

// paymentNote stays empty here, since a reprint looks the text up by cashmode.
ReceiptHead ReceiptLoader::printHead(const ReceiptHeadRecord& head) {
    ReceiptHead p;
    p.number = head.number;
    p.operatorId = head.operatorId;
    p.dateText = DateFormats::display(head.date);
    p.barcodeDigits = head.tischText;
    p.registerId = head.registerId;
    p.cashmode = head.cashmode;
    p.customerId = QString::number(head.customerId);
    p.customerText = head.customerText;
    return p;
}

ReceiptHeadRecord ReceiptLoader::loadReceiptHead(const QString& key, bool byNumber) const {
    const StoredReceiptStore store(m_db, m_registerId);
    return byNumber ? store.headByNumber(key) : store.headById(key);
}

LineList ReceiptLoader::loadReceiptLines(const QString& headId) const {
    // Consecutive lines with equal code, name and price become one row.
    QList<ReceiptLine> groups;
    for (const ReceiptLine& l : StoredReceiptStore(m_db, m_registerId).lines(headId)) {
        if (!groups.isEmpty()) {
            ReceiptLine& last = groups.last();
            // Only neighbours are compared, so the order A, B, A stays three rows. A merged row
            // keeps the id, code, rate and tax key of its first line.
            if (last.ean == l.ean && last.name == l.name &&
                last.unitPriceCents == l.unitPriceCents) {
                last.quantity += l.quantity;
                continue;
            }
        }
        groups.append(l);
    }

    LineList out;
    for (const ReceiptLine& g : groups) {
        LineRecord r;
        r.set(LineRecord::Key, QString::number(g.id));
        r.set(LineRecord::Plu, g.code);
        r.set(LineRecord::Name, g.name);
        r.set(LineRecord::Quantity, quantityText(g.quantity));
        r.set(LineRecord::UnitPrice, Money::formatCents(g.unitPriceCents));
        r.set(LineRecord::Rate, rateText(g.rate));
        // A price of 0 gets an empty total, which the receipt printer counts as 0.
        r.set(LineRecord::LineTotal,
              g.unitPriceCents == 0 ? QString() : Money::formatCents(g.totalCents()));
        r.set(LineRecord::Ean, g.ean);
        r.set(LineRecord::ARabatt, QStringLiteral("0"));
        r.set(LineRecord::KundenRabatt, QStringLiteral("0"));
        r.set(LineRecord::ZwsRabatt, QStringLiteral("0"));
        r.set(LineRecord::Leergut, QStringLiteral("0"));
        r.set(LineRecord::Rate2, rateText(g.rate));
        r.set(LineRecord::TaxMode, QStringLiteral("0"));
        r.set(LineRecord::TaxKey1, g.taxKey);
        r.line = g;
        out.append(r);
    }
    return out;
}
