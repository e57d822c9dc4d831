/*
 * Turns the raw bytes of a receipt into preview lines and paints them from top to bottom on a
 * white strip. setDocument() parses once and stores the lines and the column count; sizeHint() and
 * paintEvent() both derive their geometry from these through cellWidth() and lineHeight(), so the
 * widget's size and the painted content agree. The dialog puts one such widget in a scroll area
 * and relies on setDocument() to give it its full size.
 */
#include "printing/windows/ReceiptPreviewWidget.h"

#include "printing/windows/ReceiptPreviewAccessible.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int kMargin = 12;
constexpr int kModule = 2; // pixels per barcode module

QFont printerFont(const ReceiptPreview::Mode& mode, int pixelSize) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Font B is drawn at three quarters of the normal size, 12 pixels for 16, and not below 6.
    f.setPixelSize(mode.fontB ? qMax(6, pixelSize * 3 / 4) : pixelSize);
    f.setBold(mode.bold);
    f.setUnderline(mode.underline);
    return f;
}
} // namespace

ReceiptPreviewWidget::ReceiptPreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbBonvorschau"));
    setAccessibleName(QStringLiteral("Bonvorschau"));
    ReceiptPreviewAccessible::install();
}

void ReceiptPreviewWidget::setDocument(const QByteArray& document, int columns) {
    m_lines = ReceiptPreview::read(document);
    m_columns = qMax(16, columns);
    setAccessibleDescription(ReceiptPreview::plainText(m_lines).join(QLatin1Char('\n')));
    // Assistive technology reads the lines (ReceiptPreviewAccessible); tell it they changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::TextUpdated);
        QAccessible::updateAccessibility(&changed);
    }
    // sizeHint() reads m_lines and m_columns, so both must be set by now. The explicit resize is
    // needed because a scroll area that does not resize its widget leaves the size to the widget.
    updateGeometry();
    resize(sizeHint());
    update();
}

int ReceiptPreviewWidget::cellWidth() const {
    // The cell is measured in the normal font; paintEvent() scales the narrower and wider modes
    // from it.
    QFontMetrics fm(printerFont({}, cellHeight()));
    return qMax(1, fm.horizontalAdvance(QLatin1Char('M')));
}

int ReceiptPreviewWidget::cellHeight() const {
    return 16;
}

int ReceiptPreviewWidget::lineHeight(const ReceiptPreview::Line& line) const {
    switch (line.kind) {
    case ReceiptPreview::Kind::Text: {
        bool tall = false;
        for (const auto& r : line.runs)
            tall = tall || r.mode.doubleHeight;
        return cellHeight() * (tall ? 2 : 1) + 2;
    }
    case ReceiptPreview::Kind::Logo:
        return cellHeight() * 4;
    case ReceiptPreview::Kind::Barcode:
        // A third of the printer's bar height, held between 24 and 120 pixels, plus a row for the
        // digits and 6 pixels of spacing: a height of 162 with digits gives 54 + 16 + 6 = 76.
        return qBound(24, line.barHeight / 3, 120) + (line.digitsBelow ? cellHeight() : 0) + 6;
    case ReceiptPreview::Kind::Cut:
    case ReceiptPreview::Kind::Drawer:
        return cellHeight() + 6;
    }
    return cellHeight();
}

QSize ReceiptPreviewWidget::sizeHint() const {
    int h = 2 * kMargin;
    for (const auto& l : m_lines)
        h += lineHeight(l);
    return {m_columns * cellWidth() + 2 * kMargin, h};
}

void ReceiptPreviewWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const int paperWidth = m_columns * cellWidth();
    const QRect paper(kMargin / 2, 0, paperWidth + kMargin, sizeHint().height());
    p.fillRect(paper, Qt::white);
    p.setPen(Qt::black);
    const int left = kMargin;
    int y = kMargin;
    const int cw = cellWidth();
    for (const auto& line : m_lines) {
        const int h = lineHeight(line);
        switch (line.kind) {
        case ReceiptPreview::Kind::Text: {
            // The width of the whole line must be known before drawing to align it. With an
            // 8-pixel cell, ten double-width font B characters take 10 * 8 * 2 * 3 / 4 = 120
            // pixels.
            int width = 0;
            for (const auto& r : line.runs)
                width += static_cast<int>(r.text.size()) * cw * (r.mode.doubleWidth ? 2 : 1) *
                         (r.mode.fontB ? 3 : 4) / 4;
            int x = left;
            // Alignment 1 centres and 2 sets right; a line wider than the paper starts at the left
            // margin, not left of it.
            if (line.align == 1)
                x = left + qMax(0, (paperWidth - width) / 2);
            else if (line.align == 2)
                x = left + qMax(0, paperWidth - width);
            for (const auto& r : line.runs) {
                const QFont f = printerFont(r.mode, cellHeight());
                const int runWidth = static_cast<int>(r.text.size()) * cw *
                                     (r.mode.doubleWidth ? 2 : 1) * (r.mode.fontB ? 3 : 4) / 4;
                p.save();
                p.setFont(f);
                // The origin moves to the baseline, 4 pixels above the line's bottom, before
                // scaling, so doubled characters grow up and to the right from there. The step
                // below is not doubled because the scale already does that.
                p.translate(x, y + h - 4);
                p.scale(r.mode.doubleWidth ? 2.0 : 1.0, r.mode.doubleHeight ? 2.0 : 1.0);
                // Every character in its own cell, as the printer sets them.
                const int step = cw * (r.mode.fontB ? 3 : 4) / 4;
                for (int i = 0; i < r.text.size(); ++i)
                    p.drawText(i * step, 0, QString(r.text.at(i)));
                p.restore();
                x += runWidth;
            }
            break;
        }
        case ReceiptPreview::Kind::Logo: {
            const QRect box(left + paperWidth / 4, y + 4, paperWidth / 2, h - 8);
            p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
            p.drawRect(box);
            p.drawText(box, Qt::AlignCenter, line.logo);
            p.setPen(Qt::black);
            break;
        }
        case ReceiptPreview::Kind::Barcode: {
            // Takes back what lineHeight() added for spacing and digits: 76 - 6 - 16 = 54.
            const int barH = h - 6 - (line.digitsBelow ? cellHeight() : 0);
            const int width = static_cast<int>(line.modules.size()) * kModule;
            // A 95-module EAN-13 is 190 pixels wide; centred on 42 columns of 8 pixels (336) it
            // starts 73 pixels in.
            int x = left + (line.align == 1   ? qMax(0, (paperWidth - width) / 2)
                            : line.align == 2 ? qMax(0, paperWidth - width)
                                              : 0);
            const int startX = x;
            for (bool bar : line.modules) {
                if (bar)
                    p.fillRect(x, y + 3, kModule, barH, Qt::black);
                x += kModule;
            }
            if (line.modules.isEmpty())
                p.drawText(QRect(left, y, paperWidth, barH), Qt::AlignCenter,
                           QStringLiteral("Barcode ungültig: %1").arg(line.barcodeText));
            if (line.digitsBelow) {
                p.setFont(printerFont({true}, cellHeight()));
                p.drawText(QRect(startX, y + 3 + barH, qMax(width, paperWidth / 2), cellHeight()),
                           Qt::AlignHCenter | Qt::AlignTop, line.barcodeText);
            }
            break;
        }
        case ReceiptPreview::Kind::Cut: {
            p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
            p.drawLine(paper.left(), y + h / 2, paper.right(), y + h / 2);
            p.drawText(QRect(left, y, paperWidth, h), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("Schnitt"));
            // The pen goes back to black because the text and barcode cases do not set one
            // themselves.
            p.setPen(Qt::black);
            break;
        }
        case ReceiptPreview::Kind::Drawer:
            p.setPen(Qt::darkRed);
            p.drawText(QRect(left, y, paperWidth, h), Qt::AlignCenter,
                       QStringLiteral("Kassenlade öffnen"));
            p.setPen(Qt::black);
            break;
        }
        y += h;
    }
}

ReceiptPreviewDialog::ReceiptPreviewDialog(const QByteArray& document, int columns,
                                           const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmBonvorschau"));
    setWindowTitle(title);
    setAccessibleName(title);
    // The dialog deletes itself when closed, so it has to be created with new, and its pointer
    // must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_preview = new ReceiptPreviewWidget;
    m_preview->setDocument(document, columns);
    auto* scroll = new QScrollArea(this);
    // The scroll area takes ownership of the preview, which was therefore created without a
    // parent.
    scroll->setWidget(m_preview);
    scroll->setAlignment(Qt::AlignHCenter);
    auto* close = new QPushButton(QStringLiteral("schließen"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAccessibleName(QStringLiteral("schließen"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* v = new QVBoxLayout(this);
    v->addWidget(scroll, 1);
    v->addWidget(close, 0, Qt::AlignRight);
    resize(m_preview->sizeHint().width() + 60, 700);
}
