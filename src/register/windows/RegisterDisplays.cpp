/*
 * Connects the register window's signals to a shared display object, so that the greeting, the
 * list, a new deposit line and the finished receipt reach the customer as the register reports
 * them. The lambdas hold the shared pointer by value, and so the display lives as long as these
 * connections. Call attach once for a finished window, since its last two calls read the receipt
 * at once.
 */
#include "register/windows/RegisterDisplays.h"

#include "customerdisplay/CustomerDisplay.h"
#include "customerdisplay/windows/CustomerWindow.h"
#include "foundation/Session.h"
#include "register/ReceiptInProgress.h"
#include "register/windows/RegisterWindow.h"

#include <memory>

void RegisterDisplays::attach(RegisterWindow* window, Session& session) {
    auto display = std::make_shared<CustomerDisplay>(*session.settings, session.secondScreen);
    if (session.secondScreen && CustomerWindow::secondMonitor()) {
        auto* customer = new CustomerWindow(display->screen(), *session.settings);
        customer->showOnSecondMonitor();
        // No parent is passed to the customer window, so this connection is what removes it.
        QObject::connect(window, &QObject::destroyed, customer, &QObject::deleteLater);
    }
    QObject::connect(window, &RegisterWindow::greetingShown, window,
                     [display](const QString&, const QString&) { display->showGreeting(); });
    QObject::connect(window, &RegisterWindow::linesChanged, window, [display, window] {
        display->showList(window->receipt().lines(), window->receipt().totalText());
    });
    QObject::connect(
        window, &RegisterWindow::depositLineShown, window,
        [display](const QString& name, double amount) { display->showNewLine(name, amount); });
    QObject::connect(window, &RegisterWindow::receiptCompleted, window,
                     [display] { display->showReceiptDone(); });
    // The window greeted and filled its list while it was being built, before these
    // connections existed: show the same now.
    display->showGreeting();
    display->showList(window->receipt().lines(), window->receipt().totalText());
}
