#pragma once
#include "printing/ReceiptPreview.h"

#include <QDialog>
#include <QWidget>

// Draws a raw receipt document as the printer would put it on paper: a white strip as wide as
// the paper's characters per line, text in a fixed-pitch font with its print modes, the logo
// as a marked placeholder, the EAN-13 drawn from its digits, the cut as a dashed line.
class ReceiptPreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReceiptPreviewWidget(QWidget* parent = nullptr);

    // columns: characters per line in the normal font (42 on 76 mm paper).
    void setDocument(const QByteArray& document, int columns = 42);
    const QList<ReceiptPreview::Line>& lines() const { return m_lines; }
    int columns() const { return m_columns; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int cellWidth() const;
    int cellHeight() const;
    int lineHeight(const ReceiptPreview::Line& line) const;

    QList<ReceiptPreview::Line> m_lines;
    int m_columns = 42;
};

// A window around the preview ("Bonvorschau") with a close button; not modal, so the settings
// stay usable beside it.
class ReceiptPreviewDialog : public QDialog {
    Q_OBJECT
public:
    ReceiptPreviewDialog(const QByteArray& document, int columns, const QString& title,
                         QWidget* parent = nullptr);
    ReceiptPreviewWidget* preview() const { return m_preview; }

private:
    ReceiptPreviewWidget* m_preview = nullptr;
};
