#pragma once
#include "signon/SignOn.h"

#include <QWidget>

// The tips window ("Info") of the login: the shipped operators whose first-start codes are
// still in use, and never the code of one whose code was changed.
class TipsWindow : public QWidget {
    Q_OBJECT
public:
    explicit TipsWindow(const QList<SignOn::FirstStartCode>& codes, QWidget* parent = nullptr);
};
