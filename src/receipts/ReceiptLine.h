#pragma once
#include "receipts/LineKind.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// One stored receipt line as typed values: its ID, kind and code, amounts in cents and the
// quantity. A LineRecord carries it next to the cells the lists show (LineRecord::line); code
// that computes, books or deletes reads these values, never the formatted cells.
struct ReceiptLine {
    qint64 id = 0; // ID of the TBL_TEMP line; derived rows carry their owner's, "OPT" rows 0
    LineKind kind = LineKind::Article;
    QString code; // PLU as stored: a kind code or the article's ID
    QString name;
    QString ean;             // prodEAN ("LG": the deposit kind's ID; "GS"/"GSA": voucher code)
    QString taxKey;          // ProdTaxID as stored, "" when NULL
    QString taxKey2;         // ProdTaxID2 as stored, "" when NULL
    double rate = 0;         // VAT rate in percent
    double rate2 = 0;        // second VAT rate (tpProdTax2, or the rate when that is empty)
    bool secondRate = false; // tpTaxMode = 1: the line is taxed at rate2 / taxKey2
    double quantity = 0;
    qint64 unitPriceCents = 0;
    // A price is stored: rows that are only shown and lines without a price have no total.
    bool priced = false;
    // The stored price and quantity are amounts (not NaN, infinite or beyond the range).
    bool amountsValid = true;
    int storno = 0;
    int category = 0;
    double itemDiscount = 0;     // tpARabatt
    double customerDiscount = 0; // tpKundenRabatt
    double subtotalDiscount = 0; // tpZWSRabatt
    qint64 depositKind = 0;      // tpLeergut: the deposit kind that goes with the line, 0 none

    // Unit price x quantity, rounded half to the even cent.
    qint64 totalCents() const;
    // The same, checked: 0 for a line without a price; nullopt when the price or quantity is
    // no amount or the product leaves the range of an amount.
    std::optional<qint64> checkedTotalCents() const;
};
