#include "ui/windows/KeyboardTracker.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextEdit>

KeyboardTracker::KeyboardTracker(QObject* parent) : QObject(parent) {}

KeyboardTracker::~KeyboardTracker() {
    if (m_installed && qApp)
        qApp->removeEventFilter(this);
}

void KeyboardTracker::install() {
    if (m_installed || !qApp)
        return;
    qApp->installEventFilter(this);
    m_installed = true;
}

QWidget* KeyboardTracker::target() const {
    // A field whose window has closed takes no more input.
    if (m_target && m_target->isVisible() && m_target->isEnabled())
        return m_target;
    return nullptr;
}

void KeyboardTracker::setTarget(QWidget* field) {
    m_target = field;
}

QWidget* KeyboardTracker::owner() const {
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
        if (*it && (*it)->isVisible())
            return *it;
    return nullptr;
}

QWidget* KeyboardTracker::textFieldAt(QWidget* clicked) {
    // A spin box or an editable combo box takes the keys for the line edit inside it (and its
    // arrow keys); a text edit is clicked on its viewport. So: the outermost of those, else the
    // innermost plain field.
    QWidget* field = nullptr;
    for (QWidget* w = clicked; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
            if (!spin->isReadOnly())
                field = spin;
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            if (combo->isEditable())
                field = combo;
        } else if (field) {
            continue;
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            if (!line->isReadOnly())
                field = line;
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            if (!text->isReadOnly())
                field = text;
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            if (!plain->isReadOnly())
                field = plain;
        }
    }
    return field;
}

bool KeyboardTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched->isWidgetType())
            if (QWidget* field = textFieldAt(static_cast<QWidget*>(watched)))
                m_target = field;
        break;
    case QEvent::Show:
        if (watched->isWidgetType())
            windowShown(static_cast<QWidget*>(watched));
        break;
    case QEvent::Hide:
        if (watched->isWidgetType())
            windowHidden(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KeyboardTracker::windowShown(QWidget* w) {
    QWidget* window = nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
        window = sub->widget() ? sub->widget() : sub;
    } else if (w->isWindow()) {
        // Menus, tooltips, splash and tool windows (the keyboard itself) own nothing.
        const Qt::WindowType type = w->windowType();
        if ((type != Qt::Window && type != Qt::Dialog) ||
            w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
            return;
        window = w;
    } else {
        return;
    }
    m_windows.removeAll(nullptr);
    m_windows.removeAll(QPointer<QWidget>(window));
    // A frame is shown after the children inside it: the child it opened stays the owner.
    qsizetype at = m_windows.size();
    while (at > 0 && m_windows[at - 1] && window->isAncestorOf(m_windows[at - 1]))
        --at;
    m_windows.insert(at, window);
    if (window == w)
        emit windowOpened();
}

void KeyboardTracker::windowHidden(QWidget* w) {
    QWidget* window = w;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget())
        window = sub->widget();
    m_windows.removeAll(QPointer<QWidget>(window));
}
