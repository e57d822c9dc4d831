/*
 * Creates a push button owned by its parent; with auto-default off, a dialog does not pick it for
 * Enter.
 */
#include "ui/windows/TouchButton.h"

#include <QPushButton>

QPushButton* makeTouchButton(const QString& caption, const QString& objectName,
                             const QString& accessibleName, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    b->setAccessibleName(accessibleName);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
