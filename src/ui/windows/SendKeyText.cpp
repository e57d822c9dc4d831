#include "ui/windows/SendKeyText.h"

#include "ui/KeyText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {
QWidget* focusInside(QWidget* into) {
    if (!into)
        return QApplication::focusWidget();
    QWidget* focus = into->focusWidget();
    if (focus && (focus == into || into->isAncestorOf(focus)))
        return focus;
    return into;
}
} // namespace

void SendKeyText(QWidget* into, const QString& text) {
    // All strokes are made before the first one is sent, and sent one after the other without
    // returning to the event loop: no other input comes between them.
    const QList<KeyText::Stroke> strokes = KeyText::parse(text);
    const QPointer<QWidget> window(into);
    for (const KeyText::Stroke& s : strokes) {
        if (into && !window)
            return; // the window went away with an earlier key (Enter closed it)
        QPointer<QWidget> receiver = focusInside(window);
        if (!receiver)
            return;
        QKeyEvent press(QEvent::KeyPress, s.key, s.modifiers, s.text);
        QCoreApplication::sendEvent(receiver, &press);
        if (!receiver)
            continue;
        QKeyEvent release(QEvent::KeyRelease, s.key, s.modifiers, s.text);
        QCoreApplication::sendEvent(receiver, &release);
    }
}
