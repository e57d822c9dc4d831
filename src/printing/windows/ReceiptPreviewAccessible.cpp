/*
 * Lets assistive technology read a receipt preview as text. The installed factory wraps a preview
 * widget when Qt asks for its interface; the text methods then build the text from the widget's
 * current lines on request, so nothing is cached here.
 */
#include "printing/windows/ReceiptPreviewAccessible.h"

#include "printing/windows/ReceiptPreviewWidget.h"

namespace {
QAccessibleInterface* previewFactory(const QString& className, QObject* object) {
    // The name check is what makes the cast below valid; null leaves other classes to Qt's other
    // factories.
    if (className == QLatin1String("ReceiptPreviewWidget") && object && object->isWidgetType())
        return new ReceiptPreviewAccessible(static_cast<ReceiptPreviewWidget*>(object));
    return nullptr;
}
} // namespace

ReceiptPreviewAccessible::ReceiptPreviewAccessible(ReceiptPreviewWidget* preview)
    : QAccessibleWidget(preview, QAccessible::StaticText) {}

void ReceiptPreviewAccessible::install() {
    // A static initialiser runs once per program, so the factory is registered once however many
    // previews are built.
    static const bool installed = [] {
        QAccessible::installFactory(previewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void* ReceiptPreviewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReceiptPreviewAccessible::wholeText() const {
    const auto* preview = static_cast<const ReceiptPreviewWidget*>(widget());
    return ReceiptPreview::plainText(preview->lines()).join(QLatin1Char('\n'));
}

QString ReceiptPreviewAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return wholeText();
    return QAccessibleWidget::text(t);
}

QString ReceiptPreviewAccessible::text(int startOffset, int endOffset) const {
    const QString all = wholeText();
    const int start = qBound(0, startOffset, int(all.size()));
    // A negative end means the end of the text, and an end before the start gives an empty string:
    // with 10 characters, (4, -1) reads 4 to 9 and (8, 3) reads nothing.
    const int end = endOffset < 0 ? int(all.size()) : qBound(start, endOffset, int(all.size()));
    return all.mid(start, end - start);
}

int ReceiptPreviewAccessible::characterCount() const {
    return int(wholeText().size());
}

void ReceiptPreviewAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString ReceiptPreviewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
