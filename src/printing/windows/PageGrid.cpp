#include "printing/windows/PageGrid.h"

#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"

#include <algorithm>
#include <numeric>

QList<int> PageGrid::columnWidths(const PageJob& job, const PageTable& table, int padding,
                                  int available) {
    const int columns = int(table.headers.size());
    QList<int> widths(columns, 0);
    QList<int> least(columns, 0); // a column never gets narrower than its heading
    for (int c = 0; c < columns; ++c) {
        least[c] = job.textWidth(table.headers.at(c)) + padding;
        int w = std::max(c < table.widths.size() ? table.widths.at(c) : 0,
                         job.textWidth(table.headers.at(c)));
        for (const QStringList& row : table.rows)
            if (c < row.size())
                w = std::max(w, job.textWidth(row.at(c)));
        widths[c] = w + padding;
    }
    // A list wider than the paper would run off its right edge: the widest columns give way.
    int excess = std::accumulate(widths.begin(), widths.end(), 0) - available;
    while (excess > 0) {
        int widest = -1;
        for (int c = 0; c < columns; ++c)
            if (widths[c] > least[c] && (widest < 0 || widths[c] > widths[widest]))
                widest = c;
        if (widest < 0)
            break;
        int second = 0;
        for (int c = 0; c < columns; ++c)
            if (c != widest)
                second = std::max(second, widths[c]);
        const int cut = std::min(
            {excess, widths[widest] - least[widest], std::max(1, widths[widest] - second)});
        widths[widest] -= cut;
        excess -= cut;
    }
    return widths;
}

int PageGrid::print(PageJob& job, const PageTable& table, const Layout& layout) {
    const int columns = int(table.headers.size());
    const int inset = layout.textX - layout.left;
    const QList<int> widths =
        columnWidths(job, table, layout.padding, job.pageWidth() - layout.left);
    const int tableWidth = std::accumulate(widths.begin(), widths.end(), 0);
    const int h = job.textHeight();
    const int rowHeight = h * 3 / 2;
    const int bottom = job.pageHeight() - layout.bottomReserve;

    int top = layout.firstTop;
    int y = top;
    const auto drawCells = [&](const QStringList& cells) {
        int x = layout.textX;
        for (int c = 0; c < columns; ++c) {
            const QString text = c < cells.size() ? cells.at(c) : QString();
            job.drawText(x, y, job.fitted(text, widths[c] - inset));
            x += widths[c];
        }
        y += rowHeight;
    };
    const auto startPage = [&] {
        y = top + h / 2;
        drawCells(table.headers);
        job.drawLine(layout.left, y - h / 4, layout.left + tableWidth, y - h / 4);
    };
    const auto closeFrame = [&] {
        job.drawRect(layout.left, top, tableWidth, y - top);
        int x = layout.left;
        for (int c = 0; c + 1 < columns; ++c) {
            x += widths[c];
            job.drawLine(x, top, x, y);
        }
    };

    startPage();
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        drawCells(table.rows.at(r));
        if (y >= bottom && r + 1 < table.rows.size()) {
            closeFrame();
            job.newPage();
            top = layout.laterTop;
            startPage();
        }
    }
    closeFrame();
    return y;
}
