/*
 * Builds a RegisterWindow for one operator and works it by clicking buttons found by object name
 * and reading its fields. A test makes a TestHome, can look up the operator with operatorWithCode,
 * and then creates the till. The home has to outlive the till, which keeps just a reference to it.
 * receipt() gives access to the window's own receipt, so checks see what the presses changed.
 */
#pragma once
#include "TestHome.h"
#include "foundation/OperatorCode.h"
#include "foundation/Sql.h"
#include "receipts/LineRecord.h"
#include "register/ReceiptInProgress.h"
#include "register/windows/RegisterWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <memory>

// The register of a signed-on operator, shown and driven by its buttons, for window tests.
struct RegisterTill {
    // The operator is set first, so that the session already names it when the window is built.
    RegisterTill(TestHome& home, const QString& operatorId, const QSize& size) : t(home) {
        t.session.operatorId = operatorId;
        window = std::make_unique<RegisterWindow>(t.session);
        window->resize(size);
        window->show();
    }
    // The operator whose sign-on code this is ("" when there is none).
    static QString operatorWithCode(TestHome& t, const QString& code) {
        const QSqlDatabase db = t.db->main();
        return Sql::scalar(db, "SELECT PersonalID FROM TBL_PERSONAL WHERE Password = ?",
                           {OperatorCode::hashFor(db, code)})
            .toString();
    }

    // An unknown name gives a warning and null; press() then does nothing, so a misspelt key does
    // not stop the test here.
    QPushButton* button(const QString& name) const {
        auto* b = window->findChild<QPushButton*>(name);
        if (!b)
            qWarning("no button %s", qPrintable(name));
        return b;
    }
    void press(const QString& name) const {
        if (QPushButton* b = button(name))
            b->click();
    }
    // Keys in the order given: "1", "2", "X", "00" ...
    void keys(const QStringList& names) const {
        for (const QString& k : names)
            press("cmdKey" + k);
    }
    void deposit(int index) const { press(QString("cmdPfand%1").arg(index)); }
    QString total() const { return window->findChild<QLabel*>("lblSumme")->text(); }
    QString display() const { return window->findChild<QLineEdit*>("txtEingabe")->text(); }
    ReceiptInProgress& receipt() const { return window->receipt(); }
    QString quantity(int row) const { return receipt().lines().at(row).cell(LineRecord::Quantity); }

    TestHome& t;
    std::unique_ptr<RegisterWindow> window;
};
