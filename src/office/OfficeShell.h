#pragma once
#include "receipts/TaxRateStore.h"

#include <QList>

struct Session;

// What the back office does when it opens and closes, apart from its windows: the component
// objects, the tax rate list, the training notice, the reconnect with the schema update, the
// clock check against the newest stored receipt, the settings file, the menu rights and the
// Z number. Messages go through the session's prompt service.
class OfficeShell {
public:
    // Current child codes of the office's windows.
    enum ChildCode {
        Suppliers = 5,
        Hardware = 8,
        CashJournal = 14,
        ProgramSettings = 19,
        FunctionSettings = 20,
        SpecialCharacters = 25,
        Personnel = 35,
        TakingsOverview = 40,
        Information = 45,
        Deposits = 46,
        EmptiesReturns = 47,
        SupplierImport = 49,
    };
    static bool isKnownChild(int code);

    struct Opening {
        bool endProgram = false;    // the database version does not allow the schema update
        bool locked = false;        // clock 30 minutes or more behind the newest receipt
        bool reportsMenu = true;    // "&Berichte"
        bool settingsMenu = true;   // "&Einstellungen"
        bool depositEntries = true; // "&Pfand und Leergut" and "&Leergutabgabe" ("VisiblePfand")
    };

    explicit OfficeShell(Session& session) : m_session(session) {}

    // The opening steps in order. lockedByLogin: the sign-on already found the clock behind the
    // newest receipt. A locked office stops after the clock check.
    Opening open(bool lockedByLogin);
    // "  &Kasse": the office closes without signing the operator off.
    void setSwitching(bool on) { m_switching = on; }
    bool switching() const { return m_switching; }
    // Closing the office: unless switching to the register, unloads the component, stores the
    // database check sum, commits the settings and signs the operator off.
    void close();

    const QList<TaxRate>& taxRates() const { return m_taxRates; }
    double lastCashBalance() const { return m_lastCashBalance; }

    static QString trainingTitle() { return QStringLiteral("Trainingsmodus..."); }
    static QString trainingText();

private:
    Session& m_session;
    bool m_switching = false;
    QList<TaxRate> m_taxRates;
    double m_lastCashBalance = 0;
};
