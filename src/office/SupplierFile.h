#pragma once
#include "receipts/Supplier.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Supplier lists as files: the semicolon-separated text the suppliers window exports and the
// import window reads, and Excel workbooks (.xls, first sheet) for import.
//
// Text files: fields separated by ";", records by CR LF (LF or CR alone are read too); a field
// in double quotes may hold ";", quotes (doubled) and line breaks. A file with a UTF-8
// byte-order mark, or valid UTF-8, is read as UTF-8, any other as Windows-1252. A file that ends
// without a line break keeps its last record; an empty last line is no record.
namespace SupplierFile {
struct Table {
    QList<QStringList> records;
    // Fields of the first record: the preview's columns.
    int columnCount() const { return records.isEmpty() ? 0 : int(records.first().size()); }
};

// Reads a supplier file. False with a German message in *error when it cannot be read, is
// empty, or is neither text nor an .xls workbook (then *table stays empty).
bool read(const QString& path, Table* table, QString* error);
// The records of semicolon-separated text.
QList<QStringList> parseText(const QString& text);
// The first sheet of an .xls workbook, cells as text. False with *error when FreeXL cannot
// read it.
bool readXls(const QString& path, Table* table, QString* error);

// One field as the export writes it: quoted (quotes doubled) when it holds ";", a quote or a
// line break.
QString exportField(const QString& text);
// The export: a heading line and one line per supplier, every field followed by ";", CR LF,
// Windows-1252.
QByteArray exportBytes(const QList<Supplier>& suppliers);
// Writes exportBytes to path, replacing the file whole. False with a German message in
// *error when it could not be written.
bool writeExport(const QString& path, const QList<Supplier>& suppliers, QString* error);
} // namespace SupplierFile
