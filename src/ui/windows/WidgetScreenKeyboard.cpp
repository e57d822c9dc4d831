#include "ui/windows/WidgetScreenKeyboard.h"

#include "ui/OnScreenKeys.h"
#include "ui/windows/OnScreenKeyboard.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace {
// Keeps the rectangle on the screen's free area.
QPoint fitted(QRect r, const QRect& room) {
    r.moveLeft(qBound(room.left(), r.left(), qMax(room.left(), room.right() - r.width() + 1)));
    r.moveTop(qBound(room.top(), r.top(), qMax(room.top(), room.bottom() - r.height() + 1)));
    return r.topLeft();
}

QScreen* screenOf(const QWidget* w) {
    if (w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}
} // namespace

WidgetScreenKeyboard::WidgetScreenKeyboard(const HomeFolder& home, QObject* parent)
    : QObject(parent), m_home(home) {
    m_tracker.install();
    // Without a window manager nothing keeps the keyboard on top: a window opened later (the
    // register after the office) would cover it.
    connect(&m_tracker, &KeyboardTracker::windowOpened, this, [this] {
        if (!isOpen())
            return;
        m_window->raise();
        // A window is modal from the moment it is on the screen, after its show event.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isOpen())
                    followModalWindow();
            },
            Qt::QueuedConnection);
    });
}

WidgetScreenKeyboard::~WidgetScreenKeyboard() {
    delete m_window.data();
}

OnScreenKeyboard* WidgetScreenKeyboard::make() {
    auto* w = new OnScreenKeyboard(m_tracker, m_home);
    w->setAttribute(Qt::WA_DeleteOnClose);
    connect(w, &OnScreenKeyboard::closedByKey, this, [] {
        // The register may have been disabled while the keyboard was in use.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("mainForm"))
                top->setEnabled(true);
    });
    return w;
}

void WidgetScreenKeyboard::showWindow() {
    m_window->show();
    followModalWindow();
    m_window->raise();
}

void WidgetScreenKeyboard::followModalWindow() {
    // A modal window (a message box, the printer settings dialog) blocks input to every window
    // that does not belong to it, the keyboard included. Belonging to the modal window open
    // now, the keyboard can still type into its fields and press its buttons; when it closes,
    // the keyboard belongs to no window again.
    QWidget* modal = QApplication::activeModalWidget();
    QWindow* owner = modal && modal != m_window ? modal->windowHandle() : nullptr;
    if (QWindow* own = m_window->windowHandle())
        own->setTransientParent(owner);
}

void WidgetScreenKeyboard::open() {
    if (m_window) {
        showWindow();
        return;
    }
    m_window = make();
    // Centred at the bottom of the screen of the window in use, above the fields it types into.
    QScreen* s = screenOf(m_tracker.owner());
    const QRect room = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    m_window->setScale(OnScreenKeys::scaleForScreen(room.size()));
    QRect r(QPoint(), m_window->size());
    r.moveCenter(room.center());
    r.moveBottom(room.bottom() - 8);
    m_window->move(fitted(r, room));
    showWindow();
}

void WidgetScreenKeyboard::openFor(QObject* target, const QRect& area) {
    aimAt(target);
    auto* field = qobject_cast<QWidget*>(target);
    if (!m_window)
        m_window = make();
    QScreen* s = screenOf(field);
    const QRect room = s ? s->availableGeometry() : area;
    m_window->setScale(OnScreenKeys::scaleForScreen(room.size()));
    // At the bottom of the area, centred on it, on the screen.
    QRect r(QPoint(), m_window->size());
    r.moveCenter(area.center());
    r.moveBottom(area.bottom());
    m_window->move(fitted(r, room));
    showWindow();
}

void WidgetScreenKeyboard::aimAt(QObject* target) {
    if (auto* field = qobject_cast<QWidget*>(target))
        m_tracker.setTarget(field);
}

void WidgetScreenKeyboard::close() {
    if (m_window)
        m_window->close();
}

bool WidgetScreenKeyboard::isOpen() const {
    return m_window && m_window->isVisible();
}
