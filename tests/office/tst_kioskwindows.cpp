// The back office, its message boxes and the on-screen keyboard on an X display without a
// window manager, as in the kiosk session "Leergut Kasse". scripts/test starts such a display
// (Xvfb, LEERGUT_TEST_X_DISPLAY); without it the test is skipped. With
// LEERGUT_TEST_SCREENSHOTS=DIR it leaves a picture of the screen there to look at.
#include "TestHome.h"
#include "office/windows/OfficeWindow.h"
#include "ui/windows/BareWindowSystem.h"
#include "ui/windows/TouchMessageBox.h"
#include "ui/windows/WidgetScreenKeyboard.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// The place of window in the X server's stacking order (bottom 0), -1 when it is not there.
int stackIndex(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (!tree)
        return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (children[i] == xcb_window_t(window->winId()))
            return i;
    return -1;
}

bool above(const QWidget* upper, const QWidget* lower) {
    QCoreApplication::processEvents();
    const int u = stackIndex(upper), l = stackIndex(lower);
    return u >= 0 && l >= 0 && u > l;
}

void screenshot(const QString& name) {
    const QString dir = qEnvironmentVariable("LEERGUT_TEST_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name + ".png"));
}
} // namespace

class TstKioskWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("No X display without a window manager: scripts/test starts one "
                  "(LEERGUT_TEST_X_DISPLAY).");
        QVERIFY2(BareWindowSystem::active(), "a window manager runs on the test display");
        QVERIFY(BareWindowSystem::install(*qApp));
    }

    // The office asks to be maximised, which nobody does without a window manager: it covers
    // the screen all the same. A message box over it is centred on it, above it and has the
    // keyboard, the on-screen keyboard is above both, also after the office was raised, and
    // once the box is closed the office has the keyboard again (the X server alone would give
    // it to the root window, and typed or scanned input would be lost).
    void officeCoversTheScreenWithTheBoxAndKeyboardOnTop() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = QStringLiteral("1");
        t.session.reconnect = 0;
        WidgetScreenKeyboard keyboard(t.home);
        t.session.keyboard = &keyboard;

        OfficeWindow office(t.session, false);
        office.placeMaximizedOver(nullptr);
        office.show();
        QVERIFY(QTest::qWaitForWindowExposed(&office));
        const QRect screen = office.screen()->geometry();
        QTRY_COMPARE(office.geometry(), screen);

        keyboard.open();
        QVERIFY(keyboard.window());
        QVERIFY(QTest::qWaitForWindowExposed(keyboard.window()));

        TouchMessageBox box(&office);
        box.setup(QStringLiteral("Wollen Sie die Kasse wirklich beenden?"),
                  QStringLiteral("Kasse beenden"), PromptService::Icon::Question, 1, false,
                  {QStringLiteral("ja"), QStringLiteral("nein")});
        box.open();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTRY_VERIFY((box.geometry().center() - office.geometry().center()).manhattanLength() <= 2);
        QTRY_VERIFY(above(&box, &office));
        QTRY_VERIFY(above(keyboard.window(), &box));
        QTRY_COMPARE(QApplication::activeWindow(), &box);

        office.raise();
        QTRY_VERIFY(above(&box, &office));
        QTRY_VERIFY(above(keyboard.window(), &box));
        screenshot(QStringLiteral("kiosk_office_messagebox"));
        box.done(0);
        QTRY_COMPARE(QApplication::activeWindow(), &office);
    }

    // A window that stays on top (the receipt history over the register) stays above a window
    // shown after it.
    void windowsThatStayOnTopStayAbove() {
        QWidget history(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        history.setGeometry(100, 100, 400, 300);
        history.show();
        QVERIFY(QTest::qWaitForWindowExposed(&history));
        QWidget later(nullptr, Qt::Window | Qt::FramelessWindowHint);
        later.setGeometry(0, 0, 800, 600);
        later.show();
        QVERIFY(QTest::qWaitForWindowExposed(&later));
        QTRY_VERIFY(above(&history, &later));
    }
};

int main(int argc, char** argv) {
    const QByteArray display = qgetenv("LEERGUT_TEST_X_DISPLAY");
    if (display.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", display);
    }
    QApplication app(argc, argv);
    TstKioskWindows test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_kioskwindows.moc"
