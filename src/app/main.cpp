#include "customerdisplay/PoleDisplay.h"
#include "customerdisplay/windows/HardwareWindow.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/HomeFolder.h"
#include "foundation/ProcessMemory.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/TillServices.h"
#include "office/windows/OfficeWindow.h"
#include "register/windows/RegisterWiring.h"
#include "signon/CommandLineTasks.h"
#include "signon/ProgramStart.h"
#include "signon/windows/AppNavigator.h"
#include "signon/windows/SplashWindow.h"
#include "ui/windows/BareWindowSystem.h"
#include "ui/windows/FontConfigWarmUp.h"
#include "ui/windows/WidgetPromptService.h"
#include "ui/windows/WidgetScreenKeyboard.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Qt aborts without a display; say in German what is missing instead.
bool displayAvailable(int argc, char* argv[]) {
    if (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "-platform" || a == "--platform" || a.startsWith("-platform="))
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char* argv[]) {
    ProcessMemory::configure();
    // --version, --help and the settings tasks of leergut-shared-database need no display.
    if (const std::optional<int> done = CommandLineTasks::run(argc, argv))
        return *done;
    if (!displayAvailable(argc, argv)) {
        std::fputs("Leergut kann nicht starten: Es ist keine Bildschirmanzeige verfügbar.\n"
                   "Weder DISPLAY (X11) noch WAYLAND_DISPLAY ist gesetzt, und QT_QPA_PLATFORM "
                   "nennt keine andere Anzeige.\n"
                   "Bitte starten Sie die Kasse in einer grafischen Sitzung "
                   "(oder zum Prüfen mit QT_QPA_PLATFORM=offscreen).\n",
                   stderr);
        return 2;
    }
    FontConfigWarmUp fonts;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("leergut"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Leergut"));
    // The kiosk session runs no window manager: the till places and stacks its windows itself.
    BareWindowSystem::install(app);

    WidgetPromptService prompts;
    TillServices till(HomeFolder::fromArguments(app.arguments()), prompts);
    Session& session = till.session;
    SettingsStore& settings = till.settings;
    // User actions run through it: the till rides out outages of its database.
    ConnectionMonitor connection(till.database, &till.protocol, &prompts);
    session.connection = &connection;
    // Follows the fields and windows from the start; opened from the office and the history.
    WidgetScreenKeyboard keyboard(till.home);
    session.keyboard = &keyboard;

    ProgramStart start(session);
    start.poleDisplayPortHook = [&settings](const QString&) { PoleDisplay::preparePort(settings); };
    QPointer<SplashWindow> splash;
    ProgramStart::Hooks hooks;
    hooks.showSplash = [&] {
        // Made while fontconfig may still be reading: making the window measures no text.
        splash = new SplashWindow;
        fonts.wait();
        splash->show();
        QCoreApplication::processEvents();
    };
    hooks.monitorCount = int(QGuiApplication::screens().size());
    switch (start.run(hooks)) {
    case ProgramStart::Outcome::Continue:
        break;
    case ProgramStart::Outcome::Quit:
        if (start.updateChosen)
            QThread::sleep(1);
        delete splash.data();
        return 0;
    case ProgramStart::Outcome::HomeFailed:
    case ProgramStart::Outcome::ProtocolFailed:
        // The start has shown why (message box and stderr).
        delete splash.data();
        return 1;
    }

    AppNavigator navigator(session);
    navigator.setSplash(splash);
    navigator.setRegisterFactory(&RegisterWiring::createRegister);
    navigator.setOfficeFactory([](Session& s, AppNavigator& nav, bool locked) -> QWidget* {
        auto* w = new OfficeWindow(s, locked);
        w->placeMaximizedOver(nav.currentWindow());
        QObject::connect(w, &OfficeWindow::registerRequested, &nav, [&nav] { nav.showRegister(); });
        QObject::connect(w, &OfficeWindow::officeClosed, &nav, [&nav] { nav.closeAll(); });
        QObject::connect(w, &OfficeWindow::endProgramRequested, &nav, [&nav] { nav.closeAll(); });
        // The hardware settings hold the customer displays, which the office does not know.
        w->registerChild(OfficeShell::Hardware, [w, &s] {
            w->setStatusTexts(QStringLiteral("Drucker-Einstellungen"), QString());
            return new HardwareWindow(s, w);
        });
        return w;
    });
    QObject::connect(&navigator, &AppNavigator::quitRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    navigator.showLogin();
    if (!navigator.currentWindow())
        return 0;
    if (envSet("LEERGUT_STARTUP_PROBE")) {
        // The start-up benchmark: once the login is shown and the events of its showing are
        // handled, say so and end as a closed program would.
        QTimer::singleShot(0, &app, [&navigator] {
            std::fputs("login ready\n", stdout);
            std::fflush(stdout);
            navigator.closeAll();
            QCoreApplication::quit();
        });
    }
    return app.exec();
}
