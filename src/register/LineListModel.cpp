/*
 * Serves the lines of the register's list as a read-only table over all cells of LineRecord, with
 * two layouts of visible columns. The layout in m_visible supplies captions and alignments, and
 * data() and headerData() look it up through visible(); the number of model columns stays the same
 * in both. setLines() replaces the rows, setUnitPriceShown() only the layout.
 */
#include "register/LineListModel.h"

LineListModel::LineListModel(QObject* parent)
    : QAbstractTableModel(parent), m_visible(visibleColumns(false)) {}

// With the unit price shown, "Preis" moves to that column and the line total becomes "Gesamt". The
// name column shrinks from 242 to 187 to make room for the additional 60, so the widths add up to
// 363 instead of 358.
QList<LineListModel::VisibleColumn> LineListModel::visibleColumns(bool unitPriceShown) {
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    if (!unitPriceShown)
        return {{LineRecord::Name, QStringLiteral("Artikel"), 242, left},
                {LineRecord::Quantity, QStringLiteral("Anz."), 52, centre},
                {LineRecord::LineTotal, QStringLiteral("Preis"), 64, right}};
    return {{LineRecord::Name, QStringLiteral("Artikel"), 187, left},
            {LineRecord::Quantity, QStringLiteral("Anz."), 52, centre},
            {LineRecord::UnitPrice, QStringLiteral("Preis"), 60, right},
            {LineRecord::LineTotal, QStringLiteral("Gesamt"), 64, right}};
}

void LineListModel::setUnitPriceShown(bool shown) {
    if (shown == m_unitPriceShown)
        return;
    m_unitPriceShown = shown;
    m_visible = visibleColumns(shown);
    // All sections are announced because captions change on more than one column; no reset is
    // needed, as the rows and the column count stay.
    emit headerDataChanged(Qt::Horizontal, 0, LineRecord::CellCount - 1);
}

void LineListModel::setLines(const LineList& lines) {
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int LineListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : LineRecord::CellCount;
}

// The pointer leads into m_visible and is valid only until setUnitPriceShown() replaces that list;
// columns outside the layout give nullptr.
const LineListModel::VisibleColumn* LineListModel::visible(int column) const {
    for (const VisibleColumn& v : m_visible)
        if (v.column == column)
            return &v;
    return nullptr;
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_lines.size() ||
        index.column() >= LineRecord::CellCount)
        return {};
    const LineRecord& r = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return r.cell(index.column());
    case Qt::AccessibleTextRole: {
        // A screen reader reads the whole line, not just the cell under the cursor.
        if (index.column() != LineRecord::Name)
            return r.cell(index.column());
        // A line "Kaffee" with quantity "2" and total "5,00" is read as "Kaffee, Anzahl 2, 5,00
        // Euro"; empty cells are left out, so an option row is read by its name alone.
        QString t = r.cell(LineRecord::Name);
        if (!r.cell(LineRecord::Quantity).isEmpty())
            t += QStringLiteral(", Anzahl ") + r.cell(LineRecord::Quantity);
        if (!r.cell(LineRecord::LineTotal).isEmpty())
            t += QStringLiteral(", ") + r.cell(LineRecord::LineTotal) + QStringLiteral(" Euro");
        return t;
    }
    case Qt::TextAlignmentRole:
        if (const VisibleColumn* v = visible(index.column()))
            return int(v->alignment);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant LineListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= LineRecord::CellCount)
        return {};
    const VisibleColumn* v = visible(section);
    // A column outside the current layout gets its number as caption.
    if (role == Qt::DisplayRole)
        return v ? v->caption : QString::number(section);
    if (role == Qt::TextAlignmentRole && v)
        return int(v->alignment);
    return {};
}
