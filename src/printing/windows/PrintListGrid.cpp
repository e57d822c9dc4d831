/*
 * Prints a list as an optional title, the grid and an optional footer. The title decides where the
 * table starts, and the Y that the grid returns decides where the footer goes.
 */
#include "printing/windows/PrintListGrid.h"

#include "printing/windows/PageGrid.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"

void PrintListGrid(PageJob& job, const PageTable& table, const QString& title,
                   const QString& footer, int leftEdge) {
    PageGrid::Layout layout;
    layout.left = leftEdge;
    layout.textX = leftEdge + 120;
    layout.padding = 240;
    if (!title.isEmpty()) {
        job.setFont(PageJob::font(11, true));
        job.drawText(leftEdge + 200, 800, title);
        layout.firstTop = layout.laterTop = 1440;
    } else {
        layout.firstTop = layout.laterTop = 300;
    }
    layout.bottomReserve = layout.firstTop;

    // Set before the grid runs, which measures its columns and rows in the current font.
    job.setFont(PageJob::font(8, false));
    int y = PageGrid::print(job, table, layout);
    if (footer.isEmpty())
        return;
    job.setFont(PageJob::font(8, true));
    const int h = job.textHeight();
    // A footer that would fall off the paper goes to the top of a page of its own.
    if (y + h * 2 > job.pageHeight()) {
        job.newPage();
        // Puts the footer half a line above laterTop, as h / 2 is added below.
        y = layout.laterTop - h;
    }
    job.drawText(layout.textX, y + h / 2, footer);
}
