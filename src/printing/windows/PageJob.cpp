/*
 * Wraps a painter on a printer so that callers work in twips, while the painter gets device
 * pixels. px() converts on the way in and twips() on the way out, both by the one resolution fixed
 * in the constructor. Drawing, measuring and paging check m_open, so a job that failed to open or
 * has ended ignores them.
 */
#include "printing/windows/PageJob.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <cmath>

PageJob::PageJob(QPrinter& printer) : m_printer(printer) {
    // twips() divides by this value, so it must not be zero.
    m_resolution = printer.resolution() > 0 ? printer.resolution() : 1200;
    m_open = m_painter.begin(&printer);
    const QRect area = printer.pageLayout().paintRectPixels(m_resolution);
    // At 600 dpi a width of 4800 pixels becomes 11520 twips.
    m_pageWidth = twips(area.width());
    m_pageHeight = twips(area.height());
    if (m_open) {
        m_painter.setPen(QPen(Qt::black, px(10)));
        setFont(font(8, false));
    }
}

PageJob::~PageJob() {
    end();
}

bool PageJob::end() {
    if (!m_open)
        return false;
    // Cleared first, so the destructor's call after an explicit end() does nothing.
    m_open = false;
    return m_painter.end();
}

int PageJob::twips(double pixels) const {
    return int(std::lround(pixels * 1440.0 / m_resolution));
}

void PageJob::newPage() {
    if (m_open && m_printer.newPage())
        ++m_pages;
}

QFont PageJob::font(double pointSize, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

void PageJob::setFont(const QFont& font) {
    if (m_open)
        m_painter.setFont(font);
}

int PageJob::textWidth(const QString& text) const {
    if (!m_open)
        return 0;
    // Metrics taken for the printer device match what is printed, not the screen.
    return twips(QFontMetricsF(m_painter.font(), m_painter.device()).horizontalAdvance(text));
}

int PageJob::textHeight(const QString& text) const {
    if (!m_open)
        return 0;
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    return twips(text.contains(QLatin1Char('\n'))
                     ? metrics.lineSpacing() * (text.count(QLatin1Char('\n')) + 1)
                     : metrics.height());
}

QString PageJob::fitted(const QString& text, int width) const {
    QString t = text;
    // Stops at an empty text when not even one character fits.
    while (!t.isEmpty() && textWidth(t) > width)
        t.chop(1);
    return t;
}

void PageJob::drawText(int x, int y, const QString& text) {
    if (!m_open)
        return;
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    // QPainter places text by its baseline, so the ascent turns the top edge into one.
    m_painter.drawText(QPointF(px(x), px(y) + metrics.ascent()), text);
}

void PageJob::drawLine(int x1, int y1, int x2, int y2) {
    if (m_open)
        m_painter.drawLine(QPointF(px(x1), px(y1)), QPointF(px(x2), px(y2)));
}

void PageJob::drawRect(int x, int y, int width, int height) {
    if (m_open)
        m_painter.drawRect(QRectF(px(x), px(y), px(width), px(height)));
}
