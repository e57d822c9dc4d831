#pragma once
#include "customerdisplay/CustomerScreen.h"
#include "customerdisplay/PoleDisplay.h"
#include "receipts/LineRecord.h"

class SettingsStore;

// What the register tells the customer: the pole display and, with the second-screen flag,
// the customer window. The register calls it at start (greeting), after every list refresh
// (lines and total), when a deposit line is booked (that line on the pole display) and after a
// completed receipt.
class CustomerDisplay {
public:
    CustomerDisplay(SettingsStore& settings, bool secondScreen);

    PoleDisplay& pole() { return m_pole; }
    CustomerScreen& screen() { return m_screen; }
    // The hardware settings switch the customer window on and off at once.
    void setSecondScreen(bool on) { m_secondScreen = on; }
    bool secondScreen() const { return m_secondScreen; }

    // Register opened: "CDisplayTextBefore" on the pole display, "DisplayTextBefor" in the
    // customer window.
    void showGreeting();
    // List refreshed: the customer window shows the rows (no "OPT" rows) as quantity, name,
    // unit price, line total, and the total as "Gesamt: " with padding.
    void showList(const LineList& rows, const QString& formattedTotal);
    // A deposit line was booked: its name (first 20 characters) and amount on the pole display.
    void showNewLine(const QString& name, double amount);
    // Receipt completed: total 0,00 and "DisplayTextAfter" in the customer window,
    // "CDisplayTextAfter" on the pole display.
    void showReceiptDone();

    // Program start, before any window: opens the pole-display port when one is set and
    // applies "CDPortSettings" to it.
    static void prepareAtStartup(SettingsStore& settings);

private:
    SettingsStore& m_settings;
    PoleDisplay m_pole;
    CustomerScreen m_screen;
    bool m_secondScreen = false;
};
