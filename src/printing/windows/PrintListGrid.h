#pragma once
#include <QString>

class PageJob;
struct PageTable;

// The list printout (the cash journal's print icon): the title in 11 pt bold at
// (leftEdge + 200, 800) and the table from Y = 1440 (without a title from Y = 300) in 8 pt,
// each column as wide as its widest text plus 240 twips, texts from leftEdge + 120; pages
// break above the page's bottom by the table's start, with the headings repeated. After the
// last row the footer (when given) in bold. The caller ends the job.
void PrintListGrid(PageJob& job, const PageTable& table, const QString& title,
                   const QString& footer, int leftEdge);
