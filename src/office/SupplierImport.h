#pragma once
#include "office/SupplierFile.h"
#include "receipts/Supplier.h"

#include <QList>
#include <array>

// The import window's work: the file's records, which file column feeds each supplier field
// (the choosers, 1-based; 0 = " ---- "), whether the first record is a heading, and the
// suppliers that this gives.
class SupplierImport {
public:
    explicit SupplierImport(SupplierFile::Table table = {});

    const SupplierFile::Table& table() const { return m_table; }
    int columnCount() const { return m_table.columnCount(); }
    int recordCount() const { return int(m_table.records.size()); }

    // Chooser k starts at column k + 1 (or none when the file has fewer columns).
    int column(Supplier::Field field) const { return m_columns[static_cast<size_t>(field)]; }
    void setColumn(Supplier::Field field, int column);
    // "Keine Kopfzeile" (checked at start): the first record is a heading and is not taken.
    bool skipsHeading() const { return m_skipHeading; }
    void setSkipsHeading(bool on) { m_skipHeading = on; }

    // "zuordnen": one supplier per record taken (every record after the heading, the last one
    // included), each field from its chosen column; an empty cell is NULL.
    QList<Supplier> assigned() const;
    // The suppliers that "importieren" stores: the chosen ones with a company name.
    static QList<Supplier> importable(const QList<Supplier>& rows, const QList<bool>& checked);

    // "Insgesamt: " CR LF N " Spalten" CR LF M " Zeilen" and the status text "N Spalten   M
    // Zeilen" ("Zeile" for one).
    QString resultText() const;
    QString statusText() const;

private:
    SupplierFile::Table m_table;
    std::array<int, Supplier::kFieldCount> m_columns{};
    bool m_skipHeading = true;
};
