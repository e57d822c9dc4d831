#pragma once
#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The receipt list of the receipt history: a hidden key column, "RE-Nr.", "Datum", "Summe",
// an untitled payment column and five hidden columns (void flag, kind, customer discount,
// subtotal discount, pick-up date).
class ReceiptHistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Key = 0,
        Number,
        Date,
        Total,
        Payment,
        Storno,
        Kind,
        CustomerDiscount,
        SubtotalDiscount,
        PickupDate,
        ColumnCount
    };

    struct Row {
        QString key; // ID of the head; "" for the "Keine" "Daten" row
        QString number;
        QString date;
        QString total;
        QString payment;
        QString storno;
        QString kind;
        QString customerDiscount;
        QString subtotalDiscount;
        QString pickupDate;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }
    const Row& row(int i) const { return m_rows.at(i); }
    // The single row shown when nothing was found: "Keine" under "Datum", "Daten" under
    // "Summe"; shown as "Keine Daten" in the date cell, which views let span both columns.
    static Row noDataRow();
    bool isNoData() const { return m_rows.size() == 1 && m_rows.first().key.isEmpty(); }
    static bool isVisibleColumn(int column);

private:
    QString cell(const Row& r, int column) const;
    QList<Row> m_rows;
};
