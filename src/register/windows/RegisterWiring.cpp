#include "RegisterWiring.h"

#include "AppNavigator.h"
#include "RegisterDisplays.h"
#include "RegisterWindow.h"
#include "SignOn.h"

QWidget* RegisterWiring::createRegister(Session& session, AppNavigator& navigator) {
    auto* w = new RegisterWindow(session);
    w->setSignOff([&session] { SignOn::signOff(session); });
    RegisterDisplays::attach(w, session);
    QObject::connect(w, &RegisterWindow::operatorChangeRequested, &navigator,
                     &AppNavigator::changeOperator);
    QObject::connect(w, &RegisterWindow::officeRequested, &navigator,
                     [&navigator] { navigator.showOffice(false); });
    QObject::connect(w, &RegisterWindow::programClosed, &navigator,
                     [&navigator] { navigator.closeAll(); });
    return w;
}
