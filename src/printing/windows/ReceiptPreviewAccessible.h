#pragma once
#include <QAccessibleWidget>

class ReceiptPreviewWidget;

// What assistive technology reads of a receipt preview, which is only painted: its name, and
// the receipt's text lines as its value and through the text interface (read only, no caret,
// no selection), one line per printed line.
class ReceiptPreviewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReceiptPreviewAccessible(ReceiptPreviewWidget* preview);

    // Makes assistive technology use this interface for every ReceiptPreviewWidget.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    // QAccessibleTextInterface
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString wholeText() const;
};
