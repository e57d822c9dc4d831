#include "signon/windows/AppNavigator.h"

#include "foundation/ProcessMemory.h"
#include "foundation/PromptService.h"
#include "foundation/ScreenKeyboard.h"
#include "foundation/Session.h"
#include "receipts/TseComponent.h"
#include "signon/ClockCheck.h"
#include "signon/SignOn.h"
#include "signon/windows/BackupDialog.h"
#include "signon/windows/DatabaseSettingsWindow.h"
#include "signon/windows/LoginWindow.h"
#include "signon/windows/PlaceholderWindow.h"

#include <QGuiApplication>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>

AppNavigator::AppNavigator(Session& session, QObject* parent)
    : QObject(parent), m_session(session) {}

// Deletes at once instead of with deleteLater, since no event loop need be running any more.
// m_current is a QPointer, so a window already destroyed elsewhere reads as null.
AppNavigator::~AppNavigator() {
    if (m_current)
        delete m_current.data();
}

// Null while another window, or none, is current: qobject_cast accepts a null pointer.
LoginWindow* AppNavigator::loginWindow() const {
    return qobject_cast<LoginWindow*>(m_current.data());
}

QString AppNavigator::lockedText() {
    return QStringLiteral("Die Kasse bleibt gesperrt: Das Systemdatum liegt vor dem letzten "
                          "gespeicherten Bon.\n\nBitte prüfen Sie Datum/Uhrzeit und starten Sie "
                          "das Programm neu.");
}

// The new window is shown before the old one is hidden, so the till is not without a window in
// between. Passing the current window again just shows it; passing null retires the old one and
// leaves none current.
void AppNavigator::open(QWidget* window) {
    QPointer<QWidget> previous = m_current;
    m_current = window;
    if (window)
        window->show();
    // Clearing the pointer makes this happen once, with the first window opened.
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
        m_splash = nullptr;
    }
    if (previous && previous != window) {
        previous->hide();
        // The pictures the style cached for its buttons carry its palette and are of no use
        // to the next window; what it used goes back to the system while nobody works. (Qt
        // 6.4 keeps the key texts of dropped pictures: some 20 KB a sign-on.)
        connect(previous, &QObject::destroyed, this, [] {
            QPixmapCache::clear();
            ProcessMemory::release();
        });
        // Deferred because open often runs inside a signal of the previous window, such as the
        // login's signedOn or a button's clicked; deleting it here would destroy the sender while
        // its handler is still on the stack.
        previous->deleteLater();
    }
    emit windowChanged(window);
}

void AppNavigator::showLogin() {
    // Right after the program start the regional format was just checked.
    SignOn signOn(m_session, m_locale);
    // m_loginShown is still false on the first call and true on every later one, so load receives
    // a different value at program start than after a change of operator. It must be set only
    // after this call.
    const SignOn::Load load = signOn.load(m_loginShown);
    m_loginShown = true;
    switch (load.outcome) {
    case SignOn::LoadOutcome::DatabaseFailed:
        showDatabaseSettings(load.error);
        return;
    // The checks may decide without a login; no LoginWindow is made then, and the window open so
    // far stays until route replaces it.
    case SignOn::LoadOutcome::Route:
        route(load.route);
        return;
    case SignOn::LoadOutcome::ShowLogin:
        break;
    }
    auto* login = new LoginWindow(m_session);
    connect(login, &LoginWindow::signedOn, this, &AppNavigator::route);
    connect(login, &LoginWindow::quitRequested, this, &AppNavigator::closeAll);
    open(login);
    if (load.showTips)
        login->showTips();
}

// The lock is tested here and not by the callers, so route and the office's button are held to it
// alike. When locked, the current window stays open; without a prompt service the refusal is
// silent.
bool AppNavigator::showRegister() {
    if (m_session.officeLocked) {
        if (m_session.prompts)
            m_session.prompts->inform(ClockCheck::title(), lockedText(),
                                      PromptService::Icon::Error);
        return false;
    }
    QWidget* w = nullptr;
    if (m_registerFactory) {
        w = m_registerFactory(m_session, *this);
    } else {
        auto* p = new PlaceholderWindow(
            QStringLiteral("mainForm"), QStringLiteral(" Tarvel Leergut ::: Kasse"),
            QStringLiteral("Angemeldet: Bediener %1 an Kasse %2%3")
                .arg(m_session.operatorId, m_session.registerId,
                     m_session.trainingMode ? QStringLiteral(" (Trainingsmodus)") : QString()));
        connect(p->addButton(QStringLiteral("cmdBediener"), QStringLiteral("Bediener wechseln")),
                &QPushButton::clicked, this, &AppNavigator::changeOperator);
        connect(p->addButton(QStringLiteral("cmdBeenden"), QStringLiteral("beenden")),
                &QPushButton::clicked, this, [this] {
                    // Without a prompt service the question is skipped and the program ends
                    // directly.
                    if (m_session.prompts &&
                        !m_session.prompts->confirm(
                            QString(), QStringLiteral("Wollen Sie wirklich das Programm beenden?"),
                            {QStringLiteral("ja"), QStringLiteral("nein")}))
                        return;
                    // Order of leaving: the TSE component first, then the sign-off while the
                    // session still holds the operator, and the windows last.
                    if (m_session.tse)
                        m_session.tse->AtUnload();
                    SignOn::signOff(m_session);
                    closeAll();
                });
        w = p;
    }
    open(w);
    return true;
}

void AppNavigator::showOffice(bool locked) {
    // The lock only ever tightens here: after showOffice(true), a later showOffice(false) computes
    // true || false and the office opens locked again.
    m_session.officeLocked = m_session.officeLocked || locked;
    QWidget* w = nullptr;
    if (m_officeFactory) {
        w = m_officeFactory(m_session, *this, m_session.officeLocked);
    } else {
        const QString text =
            m_session.officeLocked
                ? lockedText()
                : QStringLiteral("Back-Office: Bediener %1").arg(m_session.operatorId);
        auto* p = new PlaceholderWindow(QStringLiteral("of_mdiMain"),
                                        QStringLiteral(" Tarvel Leergut ::: OFFICE"), text);
        QPushButton* toRegister = p->addButton(QStringLiteral("mdiKasse"), QStringLiteral("Kasse"));
        toRegister->setEnabled(!m_session.officeLocked);
        connect(toRegister, &QPushButton::clicked, this, [this] { showRegister(); });
        connect(p->addButton(QStringLiteral("cmdBeenden"), QStringLiteral("beenden")),
                &QPushButton::clicked, this, [this] {
                    // With an empty operatorId nobody is signed on, so there is no one to sign
                    // off.
                    if (!m_session.operatorId.isEmpty())
                        SignOn::signOff(m_session);
                    closeAll();
                });
        w = p;
    }
    open(w);
}

namespace {
// The database windows place nothing themselves: centred on the screen of the window they
// follow, as the message boxes are, also where no window manager places them.
void centreOver(QWidget* window, const QWidget* previous) {
    if (!window)
        return;
    // Falls back to the primary screen when there is no previous window, as when the database
    // fails at program start.
    QScreen* screen =
        previous && previous->screen() ? previous->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window has not been shown yet, so it is brought to its layout's size first; centring
    // needs that. On a free area of 1920 x 1040 at 0,0 a window of 800 x 600 lands at 560,220.
    window->adjustSize();
    QRect r(QPoint(), window->size());
    r.moveCenter(screen->availableGeometry().center());
    window->move(r.topLeft());
}
} // namespace

void AppNavigator::showDatabaseSettings(const QString& error) {
    QWidget* w = nullptr;
    if (m_databaseFactory) {
        w = m_databaseFactory(m_session, *this, error);
    } else {
        auto* settings = new DatabaseSettingsWindow(m_session, error);
        connect(settings, &DatabaseSettingsWindow::finished, this, &AppNavigator::closeAll);
        connect(settings, &DatabaseSettingsWindow::restartRequired, this, &AppNavigator::closeAll);
        w = settings;
    }
    // Must come before open, which replaces m_current: the screen is taken from the window being
    // followed.
    centreOver(w, m_current);
    open(w);
}

void AppNavigator::showBackupDialog(bool settingsAllowed) {
    auto* dialog = new BackupDialog(m_session, settingsAllowed);
    connect(dialog, &BackupDialog::finished, this, &AppNavigator::closeAll);
    connect(dialog, &BackupDialog::settingsRequested, this,
            [this] { showDatabaseSettings(QString()); });
    centreOver(dialog, m_current);
    open(dialog);
}

// Reached from the login's signal and directly from showLogin, so it does not rely on a login
// window being open.
void AppNavigator::route(SignOnRoute route) {
    // Signed on: the on-screen keyboard of the login closes.
    if (m_session.keyboard)
        m_session.keyboard->close();
    switch (route) {
    case SignOnRoute::Register:
        showRegister();
        return;
    case SignOnRoute::Office:
        showOffice(false);
        return;
    case SignOnRoute::LockedOffice:
        showOffice(true);
        return;
    }
}

// The operator is signed off before the id is cleared, as the sign-off works on the same session.
// The window whose button was clicked survives the call, since open deletes it later.
void AppNavigator::changeOperator() {
    SignOn::signOff(m_session);
    m_session.operatorId.clear();
    showLogin();
}

void AppNavigator::closeAll() {
    // The splash can still be open if the program ends before a first window was opened.
    if (m_splash) {
        m_splash->close();
        m_splash->deleteLater();
    }
    if (m_current) {
        m_current->close();
        m_current->deleteLater();
    }
    // Cleared before the signals go out, so that receivers asking currentWindow get null;
    // windowChanged comes before quitRequested.
    m_current = nullptr;
    emit windowChanged(nullptr);
    emit quitRequested();
}
