#pragma once
#include <QList>

class PageJob;
struct PageTable;

// The grid both page documents print their table with: column headings with a line under
// them, the rows, a frame and column lines on every page. Pages break when a row reaches the
// bottom limit; a new page is started only when another row follows, so a table that exactly
// fills a page leaves no empty page behind.
class PageGrid {
public:
    struct Layout {
        int left = 0;          // left edge of the frame
        int textX = 120;       // where the first column's texts start
        int firstTop = 1440;   // top of the table on the first page
        int laterTop = 1440;   // and on the pages after it
        int bottomReserve = 0; // the bottom limit is this far above the page's bottom
        int padding = 240;     // added to every column's widest text
    };

    // Prints the table in the job's current font and returns the Y below the frame on the
    // last page. Columns wider together than the page narrow their widest ones; texts that
    // then do not fit are cut from the right.
    static int print(PageJob& job, const PageTable& table, const Layout& layout);

    // The width of each column: the least width given, raised to its widest text, plus padding.
    static QList<int> columnWidths(const PageJob& job, const PageTable& table, int padding,
                                   int available);
};
