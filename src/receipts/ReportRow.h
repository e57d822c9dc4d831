#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// One row of a report list handed to the report printouts: the row's own text (the first
// column of the list) and its further cells, cell 1 first.
struct ReportRow {
    QString text;
    QStringList cells; // cells[0] is cell 1

    // Cell n counted from 1; "" when the row has fewer cells.
    QString cell(int n) const { return n >= 1 && n <= cells.size() ? cells.at(n - 1) : QString(); }
};

using ReportRows = QList<ReportRow>;
