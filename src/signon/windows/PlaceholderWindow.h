#pragma once
#include <QWidget>

class QPushButton;

// A plain stand-in for a window that is not plugged in yet (register, back office, database
// settings): a heading, a text and its buttons.
class PlaceholderWindow : public QWidget {
    Q_OBJECT
public:
    PlaceholderWindow(const QString& objectName, const QString& title, const QString& text,
                      QWidget* parent = nullptr);
    QPushButton* addButton(const QString& objectName, const QString& caption);
};
