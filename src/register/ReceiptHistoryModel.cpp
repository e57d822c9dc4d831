/*
 * Feeds a list of receipt rows to Qt views as a table of plain texts. The list is replaced as a
 * whole through setRows; after that data() picks the row and leaves it to cell() to map the column
 * to a field. A row with an empty key is the placeholder from noDataRow, and data() merges its two
 * words into one cell.
 */
#include "register/ReceiptHistoryModel.h"

int ReceiptHistoryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ReceiptHistoryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool ReceiptHistoryModel::isVisibleColumn(int column) {
    // Depends on the order of the Column enum: Number to Payment (1 to 4) must stay adjacent, with
    // Key before them and the hidden columns after them.
    return column >= Number && column <= Payment;
}

QString ReceiptHistoryModel::cell(const Row& r, int column) const {
    switch (column) {
    case Key:
        return r.key;
    case Number:
        return r.number;
    case Date:
        return r.date;
    case Total:
        return r.total;
    case Payment:
        return r.payment;
    case Storno:
        return r.storno;
    case Kind:
        return r.kind;
    case CustomerDiscount:
        return r.customerDiscount;
    case SubtotalDiscount:
        return r.subtotalDiscount;
    case PickupDate:
        return r.pickupDate;
    default:
        return {};
    }
}

QVariant ReceiptHistoryModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid indexes, child indexes and rows or columns out of range, so the unguarded
    // at() below gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& r = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        // "Keine" "Daten" reads as one text in the date cell; the view lets that cell span the
        // total column too.
        if (r.key.isEmpty() && index.column() == Date)
            return r.date + QLatin1Char(' ') + r.total;
        // The date cell already carries both words, so this one stays blank even if a view does
        // not span it.
        if (r.key.isEmpty() && index.column() == Total)
            return QString();
        return cell(r, index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case Date:
            return int(Qt::AlignCenter);
        case Total:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    return {};
}

QVariant ReceiptHistoryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Number:
        return QStringLiteral("RE-Nr.");
    case Date:
        return QStringLiteral("Datum");
    case Total:
        return QStringLiteral("Summe");
    default:
        return QString();
    }
}

void ReceiptHistoryModel::setRows(const QList<Row>& rows) {
    // The reset pair makes attached views drop their old indexes and read the row count again.
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

ReceiptHistoryModel::Row ReceiptHistoryModel::noDataRow() {
    // The key stays empty; data() and isNoData() recognise the row by that alone.
    Row r;
    r.number = QStringLiteral(" ");
    r.date = QStringLiteral("Keine");
    r.total = QStringLiteral("Daten");
    return r;
}
