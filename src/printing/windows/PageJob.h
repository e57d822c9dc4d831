#pragma once
#include <QFont>
#include <QPainter>
#include <QString>

class QPrinter;

// One document on a page printer, drawn in twips (1440 per inch) from the top left corner of
// the printable area. The routines that draw a document (PrintListGrid, PrintEmptiesNote)
// start pages; the caller ends the job with end() once they return.
//
//     QPrinter printer(QPrinter::HighResolution);
//     if (SelectPagePrinter(session, printer)) {
//         PageJob job(printer);
//         PrintListGrid(job, table, title, footer, 1000);
//         job.end();
//     }
class PageJob {
public:
    // Opens the printer (for a printer queue this starts the job). A printer that cannot be
    // opened leaves isOpen() false; drawing then does nothing.
    explicit PageJob(QPrinter& printer);
    ~PageJob(); // ends the job when the caller has not
    PageJob(const PageJob&) = delete;
    PageJob& operator=(const PageJob&) = delete;

    bool isOpen() const { return m_open; }
    // Ends the document; the printer receives it now. True when it was printed.
    bool end();

    // The printable area.
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }
    int pages() const { return m_pages; }
    void newPage();

    // Fonts by point size; the family is one every till has.
    static QFont font(double pointSize, bool bold);
    void setFont(const QFont& font);
    // Measures in twips in the current font.
    int textWidth(const QString& text) const;
    int textHeight(const QString& text = QStringLiteral("X")) const;
    // text cut from the right until it is at most width twips wide.
    QString fitted(const QString& text, int width) const;

    // text with its top left corner at (x, y).
    void drawText(int x, int y, const QString& text);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawRect(int x, int y, int width, int height);

private:
    double px(double twips) const { return twips * m_resolution / 1440.0; }
    int twips(double pixels) const;

    QPrinter& m_printer;
    QPainter m_painter;
    bool m_open = false;
    int m_resolution = 1200;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_pages = 1;
};
