/*
 * Passes register events on to two outputs: the pole display gets greetings, booked lines and the
 * closing text, the customer window only what arrives while m_secondScreen is set. The flag is
 * tested on each call, so switching it on fills nothing in until the next event.
 */
#include "customerdisplay/CustomerDisplay.h"

#include "foundation/SettingsStore.h"

namespace {
const QString kPrinters = QStringLiteral("DRUCKER");
const QString kScreen = QStringLiteral("SECONDDISPLAY");
} // namespace

// Only a reference to the settings is kept, so the store must outlive this object.
CustomerDisplay::CustomerDisplay(SettingsStore& settings, bool secondScreen)
    : m_settings(settings), m_pole(settings), m_secondScreen(secondScreen) {}

void CustomerDisplay::showGreeting() {
    m_pole.showText(m_settings.readConfigValue(kPrinters, QStringLiteral("CDisplayTextBefore")));
    if (m_secondScreen)
        m_screen.setGreeting(
            m_settings.readConfigValue(kScreen, QStringLiteral("DisplayTextBefor")));
}

void CustomerDisplay::showList(const LineList& rows, const QString& formattedTotal) {
    if (!m_secondScreen)
        return;
    // The caller passes the whole list, so the rows of the previous refresh must go first.
    m_screen.clearList();
    for (const LineRecord& row : rows) {
        if (row.kind() == LineKind::Options)
            continue;
        m_screen.addRow(row.cell(LineRecord::Quantity), row.cell(LineRecord::Name),
                        row.cell(LineRecord::UnitPrice), row.cell(LineRecord::LineTotal));
    }
    m_screen.setTotal(formattedTotal);
}

void CustomerDisplay::showNewLine(const QString& name, double amount) {
    m_pole.showLine(name, amount);
}

void CustomerDisplay::showReceiptDone() {
    if (m_secondScreen) {
        m_screen.clearList();
        // An empty rows list would not reset the total, which is a separate text.
        m_screen.setTotal(QStringLiteral("0,00"));
        m_screen.setGreeting(
            m_settings.readConfigValue(kScreen, QStringLiteral("DisplayTextAfter")));
    }
    m_pole.showText(m_settings.readConfigValue(kPrinters, QStringLiteral("CDisplayTextAfter")));
}

void CustomerDisplay::prepareAtStartup(SettingsStore& settings) {
    PoleDisplay::preparePort(settings);
}
