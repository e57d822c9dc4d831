#pragma once
#include <QWidget>

// The information window "of_frmAbout": the program's name and version. It fills the office
// while the office is locked because the clock is behind the newest stored receipt.
class InformationWindow : public QWidget {
    Q_OBJECT
public:
    explicit InformationWindow(QWidget* parent = nullptr);
};
