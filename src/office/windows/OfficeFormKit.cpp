/*
 * Creates named, accessible widgets in touch size and restyles existing ones. Sizes are given in
 * twips and converted for the widget concerned, so each maker creates its widget first and sizes
 * it afterwards. The functions keep no state; the caller places the returned widget in a layout.
 */
#include "office/windows/OfficeFormKit.h"

#include "ui/Twips.h"
#include "ui/WindowsColour.h"
#include "ui/windows/SingleLineFields.h"
#include "ui/windows/TouchButton.h"
#include "ui/windows/TouchStyle.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {
// Touch targets: a button 600 twips high (40 pixels at 96 dpi), fields 480.
int px(const QWidget* w, int twips) {
    // An inch has 1440 twips, so at 96 dpi 15 twips make one pixel: 480 become 32 pixels and 1500
    // become 100.
    return Twips::of(*w).toPixels(twips);
}
} // namespace

QColor OfficeFormKit::correctColour() {
    // The lowest byte is red in this format: 0x8080FF means red 255, green 128, blue 128.
    return WindowsColour::fromNumber(8421631);
}

void OfficeFormKit::markForCorrection(QWidget* field, bool marked) {
    TouchStyle::markField(field, marked ? correctColour() : QColor(Qt::white));
}

QLineEdit* OfficeFormKit::field(const char* name, const QString& accessibleName, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAccessibleName(accessibleName);
    e->setMinimumHeight(px(e, 480));
    SingleLineFields::install(e);
    return e;
}

QPushButton* OfficeFormKit::button(const QString& caption, const char* name, QWidget* parent) {
    // The accessible name leaves out blanks that only pad the caption.
    QPushButton* b = makeTouchButton(caption, QLatin1String(name), caption.trimmed(), parent);
    b->setMinimumHeight(px(b, 600));
    b->setMinimumWidth(px(b, 1500));
    return b;
}

QLabel* OfficeFormKit::label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // The buddy receives the focus when the text contains a shortcut marked with "&".
    l->setBuddy(buddy);
    return l;
}

QTreeWidget* OfficeFormKit::list(const char* name, const QString& accessibleName,
                                 const QStringList& headers, QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setAccessibleName(accessibleName);
    t->setColumnCount(static_cast<int>(headers.size()));
    t->setHeaderLabels(headers);
    t->setRootIsDecorated(false);
    // Qt then measures one row and uses its height for all, so rows of different heights do not
    // fit this list.
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAllColumnsShowFocus(true);
    fingerRows(t);
    return t;
}

void OfficeFormKit::fingerRows(QTreeView* list) {
    // This replaces a style sheet set on the list before, so further rules have to be combined
    // with this one.
    list->setStyleSheet(QStringLiteral("QTreeView::item { min-height: %1px; }").arg(px(list, 480)));
}

void OfficeFormKit::fitColumns(QTreeView* list, int stretch) {
    QHeaderView* header = list->header();
    // Otherwise the last column would take the spare room as well as the chosen one.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(px(list, 300));
    // Only columns that exist now are set, so the headers must come first. A stretch outside the
    // range, such as -1, fits every column to its contents.
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c, c == stretch ? QHeaderView::Stretch
                                                     : QHeaderView::ResizeToContents);
}
