#pragma once
#include "receipts/LineRecord.h"

#include <QAbstractTableModel>
#include <QList>

// The register's line list ("LvWare") as a table: one row per line record, all 24 cells as
// columns. Only a few columns are shown; visibleColumns() says which, how wide and aligned.
class LineListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct VisibleColumn {
        int column;
        QString caption;
        int width; // pixels before scaling
        Qt::Alignment alignment;
    };

    explicit LineListModel(QObject* parent = nullptr);

    // "EinzPreis" = "1": an extra column with the unit price.
    static QList<VisibleColumn> visibleColumns(bool unitPriceShown);
    void setUnitPriceShown(bool shown);
    bool unitPriceShown() const { return m_unitPriceShown; }

    void setLines(const LineList& lines);
    const LineList& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    const VisibleColumn* visible(int column) const;

    LineList m_lines;
    bool m_unitPriceShown = false;
    QList<VisibleColumn> m_visible;
};
