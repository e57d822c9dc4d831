/*
 * Maps the columns of a file already read onto supplier fields. The constructor presets the column
 * choices, setColumn changes them, assigned applies them to the records, and importable narrows
 * the resulting rows to those worth storing.
 */
#include "office/SupplierImport.h"

SupplierImport::SupplierImport(SupplierFile::Table table) : m_table(std::move(table)) {
    for (int k = 0; k < Supplier::kFieldCount; ++k)
        m_columns[static_cast<size_t>(k)] = k + 1 <= columnCount() ? k + 1 : 0;
}

void SupplierImport::setColumn(Supplier::Field field, int column) {
    // A column out of range becomes 0, so m_columns holds only 0 or 1 to columnCount.
    m_columns[static_cast<size_t>(field)] = column >= 1 && column <= columnCount() ? column : 0;
}

QList<Supplier> SupplierImport::assigned() const {
    QList<Supplier> out;
    const int first = m_skipHeading ? 1 : 0;
    for (int r = first; r < recordCount(); ++r) {
        const QStringList& record = m_table.records.at(r);
        Supplier s;
        for (int f = 0; f < Supplier::kFieldCount; ++f) {
            const int c = m_columns[static_cast<size_t>(f)];
            // Columns count from 1, hence c - 1; value() gives an empty string where a record is
            // shorter than the first one.
            s.setOrNull(Supplier::Field(f), c > 0 ? record.value(c - 1) : QString());
        }
        out << s;
    }
    return out;
}

QList<Supplier> SupplierImport::importable(const QList<Supplier>& rows,
                                           const QList<bool>& checked) {
    QList<Supplier> out;
    // checked may be shorter than rows: value(i) is false past its end, which leaves those rows
    // out.
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (checked.value(i) && !rows.at(i).text(Supplier::Firma).isEmpty())
            out << rows.at(i);
    return out;
}

namespace {
QString lines(int n) {
    return QString::number(n) + (n == 1 ? QStringLiteral(" Zeile") : QStringLiteral(" Zeilen"));
}
} // namespace

// The row count includes the heading record, whatever m_skipHeading says.
QString SupplierImport::resultText() const {
    return QStringLiteral("Insgesamt: \r\n") + QString::number(columnCount()) +
           QStringLiteral(" Spalten\r\n") + lines(recordCount());
}

QString SupplierImport::statusText() const {
    return QString::number(columnCount()) + QStringLiteral(" Spalten   ") + lines(recordCount());
}
