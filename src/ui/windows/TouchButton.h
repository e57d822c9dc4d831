#pragma once
#include <QString>

class QPushButton;
class QWidget;

// A button of a touch window: named for tests and assistive technology, and it never takes
// the focus, so typed and scanned input stays in the window's entry field.
QPushButton* makeTouchButton(const QString& caption, const QString& objectName,
                             const QString& accessibleName, QWidget* parent);
