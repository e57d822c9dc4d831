#pragma once
#include "ui/SortListByColumn.h"

#include <QSortFilterProxyModel>

// A sort proxy for list models that orders the sort column the way SortListByColumn does
// (mode 0 natural, mode 1 as numbers), comparing the display texts.
class NaturalSortProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit NaturalSortProxyModel(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}
    void setMode(int mode);
    int mode() const { return m_mode; }

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    int m_mode = ListSort::Natural;
};
