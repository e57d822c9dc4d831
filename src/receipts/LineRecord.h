#pragma once
#include "receipts/LineKind.h"

#include <QList>
#include <QString>
#include <QStringList>

// One row of the register's line list: the values of one TBL_TEMP line as text cells in a fixed
// order. The register shows these rows, booking books them, printing and the receipt history
// read them; all by the same cell numbers.
struct LineRecord {
    enum Cell {
        Key = 0,       // ID of the TBL_TEMP line (row key); "1" or the owner for derived rows
        Plu = 1,       // tpPLU: "LG", "PF", "ART", "OPT", "SNr", ... or an article ID
        Name = 2,      // tpProdName
        Quantity = 3,  // tpProdVol
        UnitPrice = 4, // unit price, money pattern "#,##0.00;"
        Rate = 5,      // tpProdTax, VAT rate in percent
        LineTotal = 6, // unit price x quantity, money pattern; empty for display-only rows
        Category = 7,  // tpCatID
        Storno = 8,    // tpStorno
        Ean = 9,       // tpEAN ("LG": the deposit kind's ID; "GS"/"GSA": voucher code)
        ARabatt = 10,  // tpARabatt
        KundenRabatt = 11,
        ZwsRabatt = 12,
        KeyId = 13,    // tpKeyID (derived rows: ID of the line they belong to)
        RabattId = 14, // tpRabattID
        Option1 = 15,
        Option2 = 16,
        SerialNumber = 17,
        Leergut = 18,   // tpLeergut
        NameExtra = 19, // tpProdNameZusatz
        Rate2 = 20,     // tpProdTax2, or tpProdTax when that is empty
        TaxMode = 21,   // tpTaxMode
        TaxKey1 = 22,   // tpProdTaxID
        TaxKey2 = 23,   // tpProdTaxID2
        CellCount = 24
    };

    LineRecord() : cells(CellCount) {}
    explicit LineRecord(const QStringList& values) : cells(values) { cells.resize(CellCount); }

    const QString& cell(Cell c) const { return cells.at(c); }
    const QString& cell(int c) const { return cells.at(c); }
    void set(Cell c, const QString& v) { cells[c] = v; }

    QString plu() const { return cells.at(Plu); }
    LineKind kind() const { return LineKinds::kindOf(cells.at(Plu)); }
    // Rows that are only shown ("OPT", "SNr") carry no line total and are never booked.
    bool isDisplayOnly() const { return LineKinds::isDisplayOnly(kind()); }

    QStringList cells;
};

using LineList = QList<LineRecord>;
