/*
 * Builds a RegisterWindow and ties its sign-off callback and its signals to the session and the
 * navigator. The lambdas hold references, not copies, so the session and the navigator must both
 * outlive the window.
 */
#include "register/windows/RegisterWiring.h"

#include "register/windows/RegisterDisplays.h"
#include "register/windows/RegisterWindow.h"
#include "signon/SignOn.h"
#include "signon/windows/AppNavigator.h"

QWidget* RegisterWiring::createRegister(Session& session, AppNavigator& navigator) {
    // No parent is passed, so no parent widget will delete the window.
    auto* w = new RegisterWindow(session);
    w->setSignOff([&session] { SignOn::signOff(session); });
    RegisterDisplays::attach(w, session);
    QObject::connect(w, &RegisterWindow::operatorChangeRequested, &navigator,
                     &AppNavigator::changeOperator);
    QObject::connect(w, &RegisterWindow::officeRequested, &navigator,
                     [&navigator] { navigator.showOffice(false); });
    QObject::connect(w, &RegisterWindow::programClosed, &navigator,
                     [&navigator](bool showBackupDialog, bool settingsAllowed) {
                         // settingsAllowed counts only together with the backup dialog.
                         if (showBackupDialog)
                             navigator.showBackupDialog(settingsAllowed);
                         else
                             navigator.closeAll();
                     });
    return w;
}
