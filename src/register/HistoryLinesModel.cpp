/*
 * Offers the lines of one receipt as a read-only table whose column numbers are the cell numbers
 * of LineRecord, so an index leads straight to its cell. setLines() replaces the whole list, and
 * the captions cover the same three columns that isVisibleColumn() accepts.
 */
#include "register/HistoryLinesModel.h"

int HistoryLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_lines.size());
}

int HistoryLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : LineRecord::CellCount;
}

bool HistoryLinesModel::isVisibleColumn(int column) {
    return column == LineRecord::Name || column == LineRecord::Quantity ||
           column == LineRecord::LineTotal;
}

QVariant HistoryLinesModel::data(const QModelIndex& index, int role) const {
    // checkIndex() also refuses rows and columns out of range, so at() below stays within the
    // list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_lines.at(index.row()).cell(index.column());
    if (role == Qt::TextAlignmentRole)
        return index.column() == LineRecord::Name ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                                  : int(Qt::AlignCenter);
    return {};
}

QVariant HistoryLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case LineRecord::Name:
        return QStringLiteral("Artikel");
    case LineRecord::Quantity:
        return QStringLiteral("Menge");
    case LineRecord::LineTotal:
        return QStringLiteral("Preis");
    default:
        return QString();
    }
}

void HistoryLinesModel::setLines(const LineList& lines) {
    // The reset makes attached views drop their old indexes, since the new list may have a
    // different length.
    beginResetModel();
    m_lines = lines;
    endResetModel();
}
