#pragma once
#include <QWidget>

// The tips window ("Info") of the login: the codes of the shipped operators and where they are
// changed.
class TipsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TipsWindow(QWidget* parent = nullptr);
};
