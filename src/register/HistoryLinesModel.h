#pragma once
#include "receipts/LineRecord.h"

#include <QAbstractTableModel>

// The lines of the receipt shown in the receipt history: all 24 cells of each row, of which
// the view shows "Artikel" (name), "Menge" (quantity) and "Preis" (the line total).
class HistoryLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setLines(const LineList& lines);
    static bool isVisibleColumn(int column);

private:
    LineList m_lines;
};
