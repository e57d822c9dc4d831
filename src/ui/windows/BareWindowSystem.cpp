#include "ui/windows/BareWindowSystem.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
// The window a window manager names on the root window (_NET_SUPPORTING_WM_CHECK); XCB_NONE
// when there is none.
xcb_window_t checkWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t atom) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, window, atom, XCB_ATOM_WINDOW, 0, 1);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 4)
        return XCB_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
}

bool windowManagerRuns(xcb_connection_t* c) {
    static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr),
        &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        const xcb_window_t child = checkWindow(c, it.data->root, atom->atom);
        // A window manager that went away can leave the property behind; its window then no
        // longer names itself.
        if (child != XCB_NONE && checkWindow(c, child, atom->atom) == child)
            return true;
    }
    return false;
}

bool isStacked(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// 0 ordinary, 1 stays on top, 2 dialog or modal, 3 on-screen keyboard (a tool on top).
int layer(const QWidget* w) {
    const bool onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (onTop && w->windowType() == Qt::Tool)
        return 3;
    if (w->isModal() || w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet)
        return 2;
    return onTop ? 1 : 0;
}

// A window that takes the keyboard when it is shown, as a window manager would give it.
bool takesFocus(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && w->isEnabled() && type != Qt::Tool && type != Qt::SplashScreen &&
           isStacked(w) && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !w->testAttribute(Qt::WA_ShowWithoutActivating);
}

class WindowKeeper : public QObject {
public:
    explicit WindowKeeper(QObject* parent) : QObject(parent) {
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &WindowKeeper::settle);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowStateChange &&
            type != QEvent::ZOrderChange)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || m_settling)
            return false;
        if (type == QEvent::Show || type == QEvent::WindowStateChange)
            BareWindowSystem::cover(w);
        if (type == QEvent::Show) {
            m_shown.removeAll(w);
            m_shown.append(w);
            m_activate = w;
        }
        m_timer.start();
        return false;
    }

private:
    // After windows were shown, hidden or raised: stack them, and give the keyboard to the
    // window just shown, or, when the window that had it went (a closed message box), to the
    // one that is now on top. Without this the X server hands the keyboard to the root window,
    // and typed or scanned input reaches whatever window is under the pointer, or none.
    void settle() {
        m_settling = true;
        BareWindowSystem::restack();
        QWidget* target = nullptr;
        if (m_activate && takesFocus(m_activate))
            target = m_activate;
        m_activate = nullptr;
        const QWidget* active = QApplication::activeWindow();
        if (!target && (!active || !active->isVisible())) {
            target = QApplication::activeModalWidget();
            for (qsizetype i = m_shown.size() - 1; !target && i >= 0; --i)
                if (m_shown.at(i) && takesFocus(m_shown.at(i)))
                    target = m_shown.at(i);
        }
        if (target && target != active)
            target->activateWindow();
        m_shown.removeAll(nullptr);
        m_settling = false;
    }

    QTimer m_timer;
    bool m_settling = false;
    QPointer<QWidget> m_activate;
    QList<QPointer<QWidget>> m_shown; // in the order they were shown, the last on top
};
} // namespace

bool BareWindowSystem::active() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->connection() && !windowManagerRuns(x11->connection());
}

bool BareWindowSystem::install(QApplication& app) {
    if (!active())
        return false;
    app.installEventFilter(new WindowKeeper(&app));
    return true;
}

void BareWindowSystem::cover(QWidget* window) {
    QScreen* screen = window->screen();
    const Qt::WindowStates state = window->windowState();
    if (!screen || !(state & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QRect target =
        state.testFlag(Qt::WindowFullScreen) ? screen->geometry() : screen->availableGeometry();
    if (window->geometry() != target)
        window->setGeometry(target);
}

void BareWindowSystem::restack() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isStacked(w))
            windows << w;
    // Layer by layer from the bottom, each raised above the ones before it; an ordinary
    // window keeps its place.
    for (int l = 1; l <= 3; ++l)
        for (QWidget* w : std::as_const(windows))
            if (layer(w) == l)
                w->raise();
}
