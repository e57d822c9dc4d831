#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The table a page document prints: column headings and rows of texts as the calling window
// shows them. widths (twips, optional) are the least width of each column; the delivery note
// passes its list's column widths, the list printout none.
struct PageTable {
    QStringList headers;
    QList<QStringList> rows;
    QList<int> widths;

    bool isEmpty() const { return rows.isEmpty(); }
};
