/*
 * Builds the borderless login window around a code box and a touch keypad and turns each attempt
 * into a sign-on. The keypad's Enter, the "anmelden" button and an Enter key reaching the window
 * all end in submit, which hands the code to m_signOn and lets the outcome decide about the error
 * line, the code box and the focus. The lockout inside m_signOn is the one source for the
 * countdown, which a timer merely reads again each second. Success leaves through signedOn, giving
 * up through quitRequested; the window does not close itself in either case. Sizes are in twips
 * and go through px, which depends on m_scale.
 */
#include "signon/windows/LoginWindow.h"

#include "foundation/ConnectionMonitor.h"
#include "foundation/Database.h"
#include "foundation/Session.h"
#include "signon/SignOnLockout.h"
#include "signon/windows/TipsWindow.h"
#include "ui/Twips.h"
#include "ui/windows/TouchKeypad.h"
#include "ui/windows/TouchStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Designed sizes in twips.
constexpr double kCompactWidth = 7575;
// A twip is 1/1440 inch, so at 96 dots per inch and scale 1 the compact window is 505 x 312 pixels
// and the full one 675 x 459.
constexpr double kCompactHeight = 4680;
constexpr double kFullWidth = 10125;
constexpr double kFullHeight = 6885;

// The code box shows a "*" for every character (a style sheet on the window would hide the
// style-sheet way of saying so).
class StarPasswordStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override {
        // Only the masking character is answered here; every other hint goes on to the underlying
        // style, so the box otherwise keeps its look.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

LoginWindow::LoginWindow(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_session(session), m_signOn(session) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral(" Tarvel Leergut ::: Login"));
    setAccessibleName(QStringLiteral("Login"));
    setAutoFillBackground(true);
    TouchStyle::apply(this);

    // Larger than designed on screens that have the room, so the keys suit fingers.
    if (const QScreen* scr = QGuiApplication::primaryScreen()) {
        // Measured against the full height even though the window starts compact, because the
        // scale is not worked out again when the letters are shown. With a full height of 459
        // pixels, a free screen height of 600 gives 480 / 459 = 1.05, 1040 gives 1.81 and is
        // capped at 1.5, and 400 gives 0.70 and is raised to 1. This has to come before the first
        // use of px or m_scale below.
        const double fullPx = Twips::of(*scr).toPixels(kFullHeight);
        m_scale = qBound(1.0, scr->availableGeometry().height() * 0.8 / fullPx, 1.5);
    }

    QFont base = font();
    base.setPointSizeF(14);
    setFont(base);

    // Title bar of the borderless window.
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("lblTitel"));
    auto* info =
        TouchKeypad::makeKeyButton(QStringLiteral("cmdInfo"), QStringLiteral("i"),
                                   QStringLiteral("Information"), Twips::of(*this, m_scale), this);
    info->setToolTip(QStringLiteral("Information"));
    info->setFixedSize(px(540), px(450));
    connect(info, &QPushButton::clicked, this, &LoginWindow::showTips);
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(0);
    titleRow->addWidget(title, 1);
    titleRow->addWidget(info);

    // The label and the code box take their type from the style sheet (touch.qss); a font
    // set here would only be measured once and replaced when the window is polished.
    auto* label = new QLabel(QStringLiteral("Passwort:"), this);
    label->setObjectName(QStringLiteral("lblPasswort"));

    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("txtPasswort"));
    m_code->setAccessibleName(QStringLiteral("Passwort"));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setMaxLength(256);
    auto* star = new StarPasswordStyle;
    // setStyle does not take ownership of a style, so the code box is made its parent and destroys
    // it.
    star->setParent(m_code);
    m_code->setStyle(star);
    m_code->setEchoMode(QLineEdit::Password);
    m_code->setMinimumHeight(px(700));
    label->setBuddy(m_code);

    m_errorPicture = new QLabel(this);
    m_errorPicture->setObjectName(QStringLiteral("pbError"));
    m_errorPicture->setAccessibleName(QStringLiteral("Fehler"));
    const int iconSide = px(420);
    m_errorPicture->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconSide, iconSide));
    // Starts with the wrong-code text; updateCountdown swaps in the waiting time and puts this
    // text back afterwards.
    m_errorText = new QLabel(SignOn::wrongCodeText(), this);
    // No fixed accessible name: the label exposes what it shows, the countdown too.
    m_errorText->setObjectName(QStringLiteral("lblFehler"));
    auto* errorRow = new QHBoxLayout;
    errorRow->addStretch();
    errorRow->addWidget(m_errorPicture);
    errorRow->addWidget(m_errorText);
    errorRow->addStretch();
    // Keeps its room while hidden, so the window does not jump.
    for (QWidget* w : {static_cast<QWidget*>(m_errorPicture), static_cast<QWidget*>(m_errorText)}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
    }

    // The keypad; its letters only in the full size.
    m_keypad = new TouchKeypad(Twips::of(*this, m_scale), this);
    m_keypad->setTarget(m_code);
    // Enter in the code box is one attempt: the keypad reports it, the window does not see it.
    connect(m_keypad, &TouchKeypad::enterPressed, this, &LoginWindow::submit);
    // Clearing the code only hides the error line. A wait in progress goes on, and its countdown
    // keeps updating the hidden text.
    connect(m_keypad, &TouchKeypad::cleared, this, [this] { showError(false); });
    auto* signOn = m_keypad->addSideButton(QStringLiteral("cmdAnmelden"),
                                           QStringLiteral("anmelden"), QStringLiteral("anmelden"));
    signOn->setProperty("touchKey", false);
    connect(signOn, &QPushButton::clicked, this, &LoginWindow::submit);
    auto* cancel = m_keypad->addSideButton(
        QStringLiteral("cmdAbbrechen"), QStringLiteral("abbrechen"), QStringLiteral("abbrechen"));
    cancel->setProperty("touchKey", false);
    connect(cancel, &QPushButton::clicked, this, &LoginWindow::quit);
    m_toggle = m_keypad->addSideButton(QStringLiteral("cmdTastatur"), QStringLiteral("Tastatur"),
                                       QStringLiteral("Tastatur"));
    m_toggle->setCheckable(true);
    // The button and setFullSize drive each other; setFullSize breaks the circle by comparing the
    // checked state first.
    connect(m_toggle, &QPushButton::toggled, this, &LoginWindow::setFullSize);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(px(240), px(120), px(240), px(180));
    body->setSpacing(px(90));
    body->addWidget(label);
    body->addWidget(m_code);
    body->addLayout(errorRow);
    body->addWidget(m_keypad, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    outer->addLayout(titleRow);
    outer->addLayout(body, 1);

    // These calls touch the error labels, the toggle, the keypad and the code box, so they can run
    // only once all of them exist.
    showError(false);
    setFullSize(false);
    m_code->setFocus();
}

LoginWindow::~LoginWindow() {
    if (m_tips)
        m_tips->deleteLater();
}

// Converts with the current m_scale: at 96 dots per inch, 540 twips are 36 pixels at scale 1 and
// 54 at scale 1.5. Sizes fixed in the constructor stay as first computed, while setFullSize
// converts again at each switch.
int LoginWindow::px(double twips) const {
    return Twips::of(*this, m_scale).toPixels(twips);
}

void LoginWindow::typeKey(const QString& base) {
    m_keypad->typeKey(base);
}

void LoginWindow::setShift(bool down) {
    m_keypad->setShift(down);
}

bool LoginWindow::shiftDown() const {
    return m_keypad->shiftDown();
}

void LoginWindow::clearCode() {
    m_keypad->clear();
}

QString LoginWindow::code() const {
    return m_code->text();
}

TipsWindow* LoginWindow::tipsWindow() const {
    return m_tips;
}

// Asks isHidden and not isVisible, because isVisible is also false for a label that is switched on
// while the login itself is not on screen.
bool LoginWindow::errorShown() const {
    return !m_errorText->isHidden();
}

// Changes visibility only; the text is left to updateCountdown.
void LoginWindow::showError(bool shown) {
    m_errorPicture->setVisible(shown);
    m_errorText->setVisible(shown);
}

void LoginWindow::setFullSize(bool full) {
    m_full = full;
    // Called from code while the button differs, setChecked emits toggled and so enters this
    // method a second time with the same value. There the states agree and the nesting ends; the
    // outer call then repeats the same steps without effect.
    if (m_toggle->isChecked() != full)
        m_toggle->setChecked(full);
    m_keypad->setLettersShown(full);
    setFixedSize(px(full ? kFullWidth : kCompactWidth), px(full ? kFullHeight : kCompactHeight));
    // Has to follow setFixedSize, since centring uses the new width and height.
    placeOnScreen();
    // Clicking the toggle can take the focus away; typing must go on in the code box.
    m_code->setFocus();
}

void LoginWindow::placeOnScreen() {
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!scr)
        return;
    const QRect avail = scr->availableGeometry();
    // The origin of the free area is added because it need not be 0,0, for instance on a second
    // screen or beside a taskbar. A 505 x 312 window on 1920 x 1040 at 0,0 goes to 707,364.
    move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height()) / 2);
}

void LoginWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred again at every show, as the window may by now belong to another screen than at
    // construction. Activating it and focusing the box lets a code be typed without a click first.
    placeOnScreen();
    activateWindow();
    m_code->setFocus();
}

// Sees only an Enter that the focused child did not take, for example while a button has the
// focus.
void LoginWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        submit();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LoginWindow::submit() {
    SignOn::Result r;
    const QString code = m_code->text();
    // Through the connection monitor: a server that restarted meanwhile is reached again
    // first, and one that is away is named in one message (no wrong code is counted).
    if (m_session.connection)
        m_session.connection->run([&] { r = m_signOn.signOn(code); });
    else
        r = m_signOn.signOn(code);
    // What happens to the typed code depends on the outcome: WrongCode and LockedOut leave it in
    // the box, WrongCodeCleared and SignedOn empty it. Nothing and Failed leave the error line as
    // it was.
    switch (r.outcome) {
    case SignOn::Outcome::Nothing:
        break;
    case SignOn::Outcome::WrongCode:
        showError(true);
        break;
    case SignOn::Outcome::WrongCodeCleared:
        showError(true);
        m_code->clear();
        break;
    case SignOn::Outcome::Failed:
        break;
    case SignOn::Outcome::LockedOut:
        showError(true);
        break;
    case SignOn::Outcome::SignedOn:
        showError(false);
        m_code->clear();
        if (m_tips)
            m_tips->close();
        // AppNavigator::route runs within this emit, opens the next window and schedules this one
        // for deletion. So the box is emptied and the tips are closed beforehand, and the return
        // skips the countdown and the focus.
        emit signedOn(r.route);
        return;
    }
    // Runs after the switch so that the countdown text replaces the plain wrong-code text in the
    // line just shown.
    if (r.waitSeconds > 0)
        updateCountdown();
    m_code->setFocus();
}

QString LoginWindow::errorText() const {
    return m_errorText->text();
}

// Asks the lockout for the remaining time at each tick instead of counting down itself, so a late
// or missed tick does not falsify the display. With 90 seconds left the line reads 1:30; at 0 the
// timer stops and the wrong-code text returns, shown or hidden as the line was.
void LoginWindow::updateCountdown() {
    const int left = m_signOn.lockout().secondsLeft();
    if (left <= 0) {
        if (m_countdown)
            m_countdown->stop();
        m_errorText->setText(SignOn::wrongCodeText());
        return;
    }
    m_errorText->setText(SignOnLockout::countdownText(left));
    // Created at the first wait and then reused, so a further attempt during a wait does not add a
    // second timer.
    if (!m_countdown) {
        m_countdown = new QTimer(this);
        m_countdown->setInterval(1000);
        connect(m_countdown, &QTimer::timeout, this, &LoginWindow::updateCountdown);
    }
    // Starting a running timer restarts its interval, so the next update comes one second after
    // this one, whether a tick or an attempt led here.
    m_countdown->start();
}

// The sign-on is told first and the tips are closed, because quitRequested leads to
// AppNavigator::closeAll, which closes this window and schedules its deletion.
void LoginWindow::quit() {
    m_signOn.quit();
    if (m_tips)
        m_tips->close();
    emit quitRequested();
}

void LoginWindow::showTips() {
    if (!m_tips) {
        // Without an open main database the tips window still opens, with an empty list. The list
        // is read only when the window is created; showing it again later does not refresh it.
        const bool open = m_session.database && m_session.database->isMainOpen();
        m_tips = new TipsWindow(open ? SignOn::unchangedFirstStartCodes(m_session.database->main())
                                     : QList<SignOn::FirstStartCode>(),
                                this);
    }
    // Sized before placing, because the limits below subtract its width and height.
    m_tips->adjustSize();
    // Where the compact login would be centred, moved 1800 twips up and 1500 twips right.
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    if (scr) {
        const QRect avail = scr->availableGeometry();
        const int w = px(kCompactWidth);
        const int h = px(kCompactHeight);
        const QPoint centred(avail.x() + (avail.width() - w) / 2,
                             avail.y() + (avail.height() - h) / 2);
        // At 96 dots per inch and scale 1 the offset is 100 pixels right and 120 up: on 1920 x
        // 1040 at 0,0 the compact corner 707,364 becomes 807,244. The next two lines then pull the
        // window back inside the free area.
        QPoint pos = centred + QPoint(px(1500), -px(1800));
        pos.setX(qBound(avail.left(), pos.x(), avail.right() - m_tips->width()));
        pos.setY(qBound(avail.top(), pos.y(), avail.bottom() - m_tips->height()));
        m_tips->move(pos);
    }
    m_tips->show();
    // Brings the tips to the front when they were already open behind another window.
    m_tips->raise();
}
