// The floor of the start-up figure: a bare Qt Widgets program that opens one window, and with
// LEERGUT_STARTUP_PROBE set says "login ready" once the window's showing is handled, as the
// till does for its login, and ends.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 768);
    window.show();
    if (std::getenv("LEERGUT_STARTUP_PROBE")) {
        QTimer::singleShot(0, &app, [] {
            std::fputs("login ready\n", stdout);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
