/*
 * Hands the sortRole() texts of both cells to ListSort::compareTexts with the current mode.
 */
#include "ui/NaturalSortProxyModel.h"

void NaturalSortProxyModel::setMode(int mode) {
    if (m_mode == mode)
        return;
    m_mode = mode;
    // Rows already placed were ordered by the old mode.
    invalidate();
}

bool NaturalSortProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const QString a = sourceModel()->data(left, sortRole()).toString();
    const QString b = sourceModel()->data(right, sortRole()).toString();
    return ListSort::compareTexts(a, b, m_mode) < 0;
}
