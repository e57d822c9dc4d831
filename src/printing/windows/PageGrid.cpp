/*
 * Lays out a table on a page printer and draws it, page by page, through the job's measuring and
 * drawing calls. print() settles the left edge, padding and column widths once, before the first
 * stroke, so every page shares the same columns. Its three lambdas then work on one shared top and
 * y: startPage() puts the headings in place, drawCells() moves y down a row, and closeFrame()
 * draws the box once y tells how tall it is. The font must be set in the job beforehand, since
 * each measure depends on it.
 */
#include "printing/windows/PageGrid.h"

#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"

#include <algorithm>
#include <limits>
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
    // Ends when the excess is used up or when no column is wider than its heading, in which case
    // the table stays too wide.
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
        // Cuts the widest column down to the second widest at most, and by at least 1 so that
        // equal columns still shrink in turn. With widths 500, 300, 200, low headings and an
        // excess of 250, the first cut is 200; the remaining 50 come off the two columns of 300
        // one twip at a time.
        const int cut = std::min(
            {excess, widths[widest] - least[widest], std::max(1, widths[widest] - second)});
        widths[widest] -= cut;
        excess -= cut;
    }
    return widths;
}

int PageGrid::print(PageJob& job, const PageTable& table, const Layout& layout) {
    const int columns = int(table.headers.size());
    // A table wider than the paper first moves left (down to a small margin), then gives up
    // some of its padding; only then are the widest columns narrowed and their texts cut.
    int left = layout.left;
    int padding = layout.padding;
    const int inset = layout.textX - layout.left;
    // With the largest int as the available width the excess is negative, so these are the widths
    // before any narrowing.
    const QList<int> natural = columnWidths(job, table, padding, std::numeric_limits<int>::max());
    int excess = left + std::accumulate(natural.begin(), natural.end(), 0) - job.pageWidth();
    if (excess > 0) {
        // From left 1200 an excess of 1500 shifts the table by 1000 to 200 and leaves 500; a left
        // edge already below 200 stays put.
        const int shift = std::min(excess, std::max(0, left - 200));
        left -= shift;
        excess -= shift;
    }
    if (excess > 0 && columns > 0) {
        const int least = inset + 60;
        // The division rounds up so that the padding given up covers the excess: 100 over 3
        // columns takes 34 from each. The inset plus 60 remains, because the inset is part of the
        // column width.
        padding = std::max(least, padding - (excess + columns - 1) / columns);
    }
    const int textX = left + inset;
    const QList<int> widths = columnWidths(job, table, padding, job.pageWidth() - left);
    const int tableWidth = std::accumulate(widths.begin(), widths.end(), 0);
    const int h = job.textHeight();
    const int rowHeight = h * 3 / 2;
    const int bottom = job.pageHeight() - layout.bottomReserve;

    int top = layout.firstTop;
    int y = top;
    const auto drawCells = [&](const QStringList& cells) {
        int x = textX;
        for (int c = 0; c < columns; ++c) {
            const QString text = c < cells.size() ? cells.at(c) : QString();
            // The text starts one inset inside its column, so its room is the width less that
            // inset; otherwise it would cross the next column line.
            job.drawText(x, y, job.fitted(text, widths[c] - inset));
            x += widths[c];
        }
        y += rowHeight;
    };
    const auto startPage = [&] {
        y = top + h / 2;
        drawCells(table.headers);
        // With h = 200 the headings start at top + 100, the first row at top + 400, and this line
        // lies between them at top + 350.
        job.drawLine(left, y - h / 4, left + tableWidth, y - h / 4);
    };
    const auto closeFrame = [&] {
        job.drawRect(left, top, tableWidth, y - top);
        int x = left;
        for (int c = 0; c + 1 < columns; ++c) {
            x += widths[c];
            job.drawLine(x, top, x, y);
        }
    };

    startPage();
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        drawCells(table.rows.at(r));
        // Tested after the row is drawn, so a row that starts just above the limit runs past it
        // into the reserve.
        if (y >= bottom && r + 1 < table.rows.size()) {
            // The frame has to be drawn before newPage(), while the job is still on the page it
            // belongs to, and top may change only after that.
            closeFrame();
            job.newPage();
            top = layout.laterTop;
            startPage();
        }
    }
    closeFrame();
    return y;
}
