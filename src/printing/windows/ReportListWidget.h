#pragma once
#include "receipts/ReportRow.h"

#include <QTreeWidget>

// A report list as the takings windows show it and the report printouts print it: column 0
// holds a row's own text, the further columns its cells. Columns have designed widths in twips
// (0 hides the column, e.g. a key) and grow where their texts need it, so no label is cut.
class ReportListWidget : public QTreeWidget {
public:
    struct Column {
        QString heading;
        int twips = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // Without headings the header is hidden.
    ReportListWidget(const QList<Column>& columns, bool headings, QWidget* parent = nullptr);

    void setRows(const ReportRows& rows);
    ReportRows rows() const;

private:
    QList<Column> m_columns;
};
