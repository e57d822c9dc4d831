#pragma once
#include <QColor>
#include <QString>

class QWidget;

// The common look of the till's windows, kept in one style sheet (touch.qss, built into the
// program): key faces, title bars, the navy and red of the login, the message box's buttons.
// Colours that change while a window is open (a box marked light red) are set through
// markField.
namespace TouchStyle {
// The style sheet.
QString sheet();
// Gives a window (and everything in it) the common look.
void apply(QWidget* window);
// Shows a field in a signal colour (the light red of a box still to fill in); an invalid
// background gives the field its normal look again.
void markField(QWidget* field, const QColor& background, const QColor& text = QColor());
} // namespace TouchStyle
