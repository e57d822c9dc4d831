/*
 * Turns taps on key buttons into text for other windows, without taking the focus itself. Each
 * button's click ends in tapped, which changes the shift state, sends text or closes the window.
 * Characters and part of the named keys go to the tracker's target field, the other named keys to
 * the owner window. After a change of shift state showShift brings captions, latches and pictures
 * into line with m_shift. The activation is handed back to the window typed into before keys are
 * sent, or when the keyboard itself becomes active.
 */
#include "ui/windows/OnScreenKeyboard.h"

#include "ui/Twips.h"
#include "ui/windows/KeyboardTracker.h"
#include "ui/windows/OnScreenKeyButton.h"
#include "ui/windows/SendKeyText.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// Gives the activation back to the window being typed into.
void activate(QWidget* w) {
    QWidget* window = w ? w->window() : nullptr;
    // Skipped for the window already active, so typing a series of keys causes no repeated
    // activation.
    if (window && QApplication::activeWindow() != window)
        window->activateWindow();
}
} // namespace

OnScreenKeyboard::OnScreenKeyboard(KeyboardTracker& tracker, const HomeFolder& home,
                                   QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_tracker(tracker), m_home(home) {
    setObjectName(QStringLiteral("frmTastaturAll"));
    setWindowTitle(QStringLiteral(" Tarvel Leergut ::: virtuelle Tastatur"));
    setAccessibleName(QStringLiteral("virtuelle Tastatur"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowOpacity(190.0 / 255.0);
    setCursor(Qt::SizeAllCursor); // the background moves the window

    for (const OnScreenKeys::Key& k : OnScreenKeys::all()) {
        auto* b = new OnScreenKeyButton(this);
        b->setObjectName(k.name);
        b->setAccessibleName(k.accessibleName);
        b->setText(k.kind == OnScreenKeys::Kind::Character ? OnScreenKeys::normal(k.index)
                                                           : k.caption);
        if (k.kind == OnScreenKeys::Kind::Modifier)
            b->setAccessibleDescription(QStringLiteral("ohne Funktion"));
        // Key names must be unique: setScale, showShift and tapped find the button by name and use
        // the pointer without a check.
        m_keys.insert(k.name, b);
        connect(b, &QAbstractButton::clicked, this, [this, k] { tapped(k); });
    }
    // Both calls look up buttons in m_keys, so they come after the loop that fills it.
    showShift();
    setScale(1.0);
}

void OnScreenKeyboard::setScale(double scale) {
    m_scale = scale;
    // Designed at 96 dpi; the scale alone fits it to the screen.
    const Twips twips(Twips::kStandardDpi, scale);
    const QSize w = OnScreenKeys::windowTwips();
    setFixedSize(twips.toPixels(w.width()), twips.toPixels(w.height()));
    for (const OnScreenKeys::Key& k : OnScreenKeys::all()) {
        // left() + width() is used below because QRect::right() is one less: for left 100 and
        // width 50 it gives 149, while a neighbour begins at 150.
        const QRect& t = k.twips;
        const int left = twips.toPixels(t.left());
        const int top = twips.toPixels(t.top());
        // Right and bottom edges from the designed ones, so neighbours never overlap.
        m_keys.value(k.name)->setGeometry(left, top,
                                          twips.toPixels(t.left() + t.width()) - left,
                                          twips.toPixels(t.top() + t.height()) - top);
    }
}

QPixmap OnScreenKeyboard::picture(const QString& relative) const {
    if (relative.isEmpty())
        return QPixmap();
    const QString path = m_home.resolve(relative);
    return QFileInfo::exists(path) ? QPixmap(path) : QPixmap();
}

void OnScreenKeyboard::showShift() {
    const bool on = m_shift.isOn();
    for (const OnScreenKeys::Key& k : OnScreenKeys::all()) {
        OnScreenKeyButton* b = m_keys.value(k.name);
        switch (k.kind) {
        case OnScreenKeys::Kind::Character: {
            const QString c = on ? OnScreenKeys::shifted(k.index) : OnScreenKeys::normal(k.index);
            b->setText(c);
            b->setAccessibleName(c);
            b->setPicture(picture(OnScreenKeys::characterPicture(k.index, on)));
            break;
        }
        case OnScreenKeys::Kind::Shift:
        case OnScreenKeys::Kind::Caps: {
            const bool down = k.kind == OnScreenKeys::Kind::Shift ? m_shift.shiftKeyDown()
                                                                  : m_shift.capsKeyDown();
            b->setLatched(down);
            b->setPicture(picture(down ? k.pressedPicture : k.picture));
            break;
        }
        case OnScreenKeys::Kind::Modifier:
            b->setPicture(picture(b->isLatched() ? k.pressedPicture : k.picture));
            break;
        default:
            break;
        }
    }
}

void OnScreenKeyboard::tapped(const OnScreenKeys::Key& key) {
    switch (key.kind) {
    case OnScreenKeys::Kind::Character: {
        // A Shift held on a physical keyboard while tapping shifts the key as well.
        const bool physical = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        // The keys are redrawn after type, as after the other calls that act on m_shift, so the
        // captions follow its state.
        const QString c = m_shift.type(key.index, physical);
        showShift();
        sendToTarget(c);
        return;
    }
    case OnScreenKeys::Kind::Named:
        // Target keys act on the text field last clicked, Owner keys on the window opened last
        // that is still open.
        if (key.receiver == OnScreenKeys::Receiver::Owner)
            sendToOwner(key.send);
        else
            sendToTarget(key.send);
        return;
    case OnScreenKeys::Kind::Shift:
        m_shift.clickShift();
        showShift();
        return;
    case OnScreenKeys::Kind::Caps:
        m_shift.clickCaps();
        showShift();
        return;
    case OnScreenKeys::Kind::Modifier:
        // Strg, Alt and AltGr show that they were pressed; they send nothing.
        m_keys.value(key.name)->setLatched(true);
        showShift();
        return;
    case OnScreenKeys::Kind::Close:
        emit closedByKey();
        close();
        return;
    }
}

void OnScreenKeyboard::sendToTarget(const QString& text) {
    QWidget* target = m_tracker.target();
    if (target) {
        // The window is activated first, since a widget takes the focus only in an active window.
        // OtherFocusReason keeps a line edit from selecting its whole text, as it would for Tab,
        // so the key does not replace it.
        activate(target);
        if (!target->hasFocus())
            target->setFocus(Qt::OtherFocusReason);
    }
    // Without a target the keys go where the focus is.
    SendKeyText(target, text);
}

void OnScreenKeyboard::sendToOwner(const QString& text) {
    QWidget* owner = m_tracker.owner();
    if (owner)
        activate(owner);
    // The focus is left as it is: SendKeyText looks up the focus widget inside the owner, so Tab
    // moves on from there.
    SendKeyText(owner, text);
}

void OnScreenKeyboard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    // Distance from the frame's corner to the pointer. Pressed at (500, 400) with the corner at
    // (300, 350) it is (200, 50); a move to (520, 410) puts the corner at (320, 360).
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void OnScreenKeyboard::mouseMoveEvent(QMouseEvent* event) {
    // The button is tested as well, so a missed release does not leave the window following the
    // pointer.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
}

void OnScreenKeyboard::mouseReleaseEvent(QMouseEvent* event) {
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void OnScreenKeyboard::keyReleaseEvent(QKeyEvent* event) {
    // Should a physical key reach the keyboard after all, a held Shift acts as its shift key.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_shift.clickShift();
        showShift();
    }
    QWidget::keyReleaseEvent(event);
}

void OnScreenKeyboard::changeEvent(QEvent* event) {
    // A window manager that activates the keyboard anyway: the activation goes back to the
    // window being typed into, which keeps its focus and cursor.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        QWidget* back = m_tracker.target() ? m_tracker.target() : m_tracker.owner();
        // Handing the activation back raises the same event again, now with isActiveWindow false,
        // so the exchange ends there.
        if (back)
            activate(back);
    }
    QWidget::changeEvent(event);
}

void OnScreenKeyboard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Shows between the keys and around their rounded corners.
    p.fillRect(rect(), QColor(0x3c, 0x41, 0x48));
}
