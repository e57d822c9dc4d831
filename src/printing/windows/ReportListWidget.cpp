/*
 * Fills a tree widget as a flat table and reads it back. The constructor sets up the headings and
 * hides columns of width 0; setRows() replaces the content and widens columns to fit; rows()
 * returns what the items hold, hidden columns included.
 */
#include "printing/windows/ReportListWidget.h"

#include "ui/Twips.h"

#include <QHeaderView>
#include <algorithm>

ReportListWidget::ReportListWidget(const QList<Column>& columns, bool headings, QWidget* parent)
    : QTreeWidget(parent), m_columns(columns) {
    setColumnCount(int(columns.size()));
    setRootIsDecorated(false);
    setHeaderHidden(!headings);
    QStringList labels;
    for (const Column& c : columns)
        labels << c.heading;
    setHeaderLabels(labels);
    const Twips twips = Twips::of(*this);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnHidden(i, columns.at(i).twips == 0);
        setColumnWidth(i, twips.toPixels(columns.at(i).twips));
        headerItem()->setTextAlignment(i, columns.at(i).alignment | Qt::AlignVCenter);
    }
}

void ReportListWidget::setRows(const ReportRows& rows) {
    clear();
    for (const ReportRow& row : rows) {
        // The row's own text takes column 0, so its first cell lands in column 1. Constructing the
        // item with the list as parent appends it.
        auto* item = new QTreeWidgetItem(this, QStringList{row.text} + row.cells);
        for (int i = 0; i < m_columns.size(); ++i)
            item->setTextAlignment(i, m_columns.at(i).alignment | Qt::AlignVCenter);
    }
    setCurrentItem(nullptr);
    const Twips twips = Twips::of(*this);
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).twips == 0)
            continue;
        resizeColumnToContents(i);
        // The designed width is the minimum, and fitted contents get 12 pixels extra: designed 80
        // with contents of 90 gives 102, with contents of 50 it stays 80.
        setColumnWidth(i, std::max(twips.toPixels(m_columns.at(i).twips), columnWidth(i) + 12));
    }
}

ReportRows ReportListWidget::rows() const {
    ReportRows rows;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        ReportRow row{item->text(0), {}};
        for (int c = 1; c < columnCount(); ++c)
            row.cells << item->text(c);
        rows.append(row);
    }
    return rows;
}
