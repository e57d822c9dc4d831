/*
 * Sorts outside the model: the keys are read, the rows taken out, ordered by compareTexts and
 * appended again. In mode 1 compareTexts reads both texts with parseNumber and falls back to
 * NaturalCompare when neither is a number.
 */
#include "ui/SortListByColumn.h"

#include "ui/NaturalCompare.h"

#include <QLocale>
#include <QStandardItemModel>

#include <algorithm>

bool ListSort::parseNumber(const QString& text, double* value) {
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    bool ok = false;
    // German is tried first, so "1.234" is 1234. "1234.56" fails there, as its point does not set
    // off three digits, and is read the plain way.
    double v = QLocale(QLocale::German, QLocale::Germany).toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

int ListSort::compareTexts(const QString& a, const QString& b, int mode) {
    if (mode != Numeric)
        return NaturalCompare(a, b);
    double va = 0, vb = 0;
    const bool na = parseNumber(a, &va);
    const bool nb = parseNumber(b, &vb);
    if (na && nb)
        return (va > vb) - (va < vb);
    if (na != nb)
        return na ? -1 : 1;
    return NaturalCompare(a, b);
}

void SortListByColumn(QStandardItemModel& model, int column, Qt::SortOrder order, int mode) {
    const int rows = model.rowCount();
    if (rows < 2 || column < 0 || column >= model.columnCount())
        return;
    struct Row {
        QString key;
        QList<QStandardItem*> items;
    };
    QList<Row> taken;
    taken.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        const QStandardItem* cell = model.item(r, column);
        taken.append({cell ? cell->text() : QString(), {}});
    }
    // Going from the last row up keeps the indexes of the rows still to be taken valid.
    for (int r = rows - 1; r >= 0; --r)
        taken[r].items = model.takeRow(r);
    const int dir = order == Qt::DescendingOrder ? -1 : 1;
    std::stable_sort(taken.begin(), taken.end(), [&](const Row& x, const Row& y) {
        // Turning the sign here, rather than reversing the sorted list, keeps equal rows in their
        // order when descending too.
        return dir * ListSort::compareTexts(x.key, y.key, mode) < 0;
    });
    for (Row& row : taken)
        model.appendRow(row.items);
}
