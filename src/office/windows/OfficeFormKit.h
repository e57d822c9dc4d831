#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QWidget;

// The pieces the office's editing windows share: fields, buttons and lists sized for a finger,
// and the light red of a field to correct.
namespace OfficeFormKit {
// Colour value 8421631 (0x8080FF, stored the Windows way): a field the user must correct.
QColor correctColour();
// Marks the field light red (true) or gives it its white background again.
void markForCorrection(QWidget* field, bool marked);
QLineEdit* field(const char* name, const QString& accessibleName, QWidget* parent);
QPushButton* button(const QString& caption, const char* name, QWidget* parent);
QLabel* label(const QString& text, QWidget* buddy, QWidget* parent);
// A list whose rows a finger can hit: whole rows selected, one at a time, no editing.
QTreeWidget* list(const char* name, const QString& accessibleName, const QStringList& headers,
                  QWidget* parent);
// Rows a finger hits (at least 480 twips high) in a list built elsewhere.
void fingerRows(QTreeView* list);
// Columns as wide as their heading and cells, whatever the screen; the column stretch takes
// the room left (its text may be cut first), so the figures of the other columns stay in
// sight without scrolling.
void fitColumns(QTreeView* list, int stretch);
} // namespace OfficeFormKit
