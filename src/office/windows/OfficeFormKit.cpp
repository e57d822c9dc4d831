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
    return Twips::of(*w).toPixels(twips);
}
} // namespace

QColor OfficeFormKit::correctColour() {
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
    QPushButton* b = makeTouchButton(caption, QLatin1String(name), caption.trimmed(), parent);
    b->setMinimumHeight(px(b, 600));
    b->setMinimumWidth(px(b, 1500));
    return b;
}

QLabel* OfficeFormKit::label(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* l = new QLabel(text, parent);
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
    t->setUniformRowHeights(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setAllColumnsShowFocus(true);
    // Rows a finger hits: at least 480 twips high.
    t->setStyleSheet(QStringLiteral("QTreeView::item { min-height: %1px; }").arg(px(t, 480)));
    return t;
}
