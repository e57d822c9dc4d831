#pragma once
#include <QWidget>

// The borderless start-up window with a running bar; the window that opens next closes it.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
};
