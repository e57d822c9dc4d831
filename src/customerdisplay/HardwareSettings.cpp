/*
 * Translates between the device settings window and the stored configuration, and lists the ports
 * and printers it can offer. The load methods turn text values into structures with flags and
 * enums. The save methods turn them back into a list of entries and hand it to write, which
 * checks, stores, commits and tells the user the outcome. Saving also normalises: values belonging
 * to a switched-off device are mostly stored empty, so loading after a save need not return what
 * was passed in.
 */
#include "customerdisplay/HardwareSettings.h"

#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "printing/PrinterSlot.h"
#include "printing/RawSink.h"

#include <QDir>
#include <QSerialPortInfo>

namespace {
const QString kDrucker = QStringLiteral("DRUCKER");
const QString kSecond = QStringLiteral("SECONDDISPLAY");

QString flag(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Device files of one kind that exist, sorted by name ("/dev/usb/lp0", "/dev/usb/lp1" ...).
QStringList devices(const QString& folder, const QString& pattern) {
    QStringList out;
    const QDir dir(folder);
    // QDir::System is needed because device nodes are not regular files and QDir::Files alone
    // would leave them out. A folder that does not exist yields an empty list.
    for (const QString& name : dir.entryList({pattern}, QDir::System | QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

QStringList parallelPorts() {
    return devices(QStringLiteral("/dev"), QStringLiteral("lp*")) +
           devices(QStringLiteral("/dev/usb"), QStringLiteral("lp*"));
}
} // namespace

// The monitor count is fixed here, so a monitor connected later does not count for this object.
// The session is held by reference and must outlive it.
HardwareSettings::HardwareSettings(Session& session, int monitors)
    : m_session(session), m_monitors(monitors) {}

HardwareSettings::Slots HardwareSettings::loadSlots() {
    SettingsStore& s = *m_session.settings;
    Slots out;
    // Slots are numbered from 1 in the settings keys but from 0 in the array, so slot 3 sits at
    // index 2.
    for (int n = 1; n <= 3; ++n) {
        Slot& slot = out[static_cast<size_t>(n - 1)];
        const auto key = [n](const char* name) { return PrinterSlot::key(QLatin1String(name), n); };
        slot.inUse =
            s.readConfigValue(kDrucker, key("BonPrinterPort")).trimmed() == QLatin1String("1");
        slot.printer = s.readConfigValue(kDrucker, key("BonPrinter"));
        // Anything other than "1" or "2", including an empty value, means no drawer.
        const QString comp = s.readConfigValue(kDrucker, key("CashDrawComp")).trimmed();
        slot.drawer = comp == QLatin1String("1")   ? Drawer::ThroughPrinter
                      : comp == QLatin1String("2") ? Drawer::OwnPort
                                                   : Drawer::None;
        slot.drawerPort = s.readConfigValue(kDrucker, key("CashDrawPort"));
    }
    return out;
}

HardwareSettings::Display HardwareSettings::loadDisplay() {
    SettingsStore& s = *m_session.settings;
    Display d;
    d.polePort = s.readConfigValue(kDrucker, QStringLiteral("CustomerDisplayPort")).trimmed();
    // The pole display has no switch of its own in the settings: a port that is not blank is the
    // switch. This is why saveDisplay empties the port to turn it off.
    d.poleOn = !d.polePort.isEmpty();
    d.poleTextBefore = s.readConfigValue(kDrucker, QStringLiteral("CDisplayTextBefore"));
    d.poleTextAfter = s.readConfigValue(kDrucker, QStringLiteral("CDisplayTextAfter"));
    // With one monitor there is no customer window, whatever the settings say.
    d.windowOn = secondMonitor() && s.readConfigFlag(kSecond, QStringLiteral("DisplayAktiv"));
    d.picture = s.readConfigValue(kSecond, QStringLiteral("DisplayObjectBild"));
    d.logo = s.readConfigValue(kSecond, QStringLiteral("DisplayObject"));
    d.textBefore = s.readConfigValue(kSecond, QStringLiteral("DisplayTextBefor"));
    d.textAfter = s.readConfigValue(kSecond, QStringLiteral("DisplayTextAfter"));
    d.width = s.readConfigValue(kSecond, QStringLiteral("DisplayWidth"));
    d.height = s.readConfigValue(kSecond, QStringLiteral("DisplayHeight"));
    d.pictureWidth = s.readConfigValue(kSecond, QStringLiteral("DisplayObjectBildWidth"));
    d.pictureHeight = s.readConfigValue(kSecond, QStringLiteral("DisplayObjectBildHeight"));
    // A blank setting leaves the default picture that Display starts with.
    const QString hg = s.readConfigValue(kSecond, QStringLiteral("DisplayHG")).trimmed();
    if (!hg.isEmpty())
        d.background = hg;
    return d;
}

// Shared last step of both saves. It shows the message for success and for failure itself, so
// callers should not add another.
bool HardwareSettings::write(const QList<Entry>& entries) {
    // Checked whole first: a value that cannot be stored changes nothing.
    const QString why = SettingsStore::refusal(entries);
    if (!why.isEmpty()) {
        m_session.prompts->inform(QStringLiteral("Geräte Manager"), why,
                                  PromptService::Icon::Warning);
        return false;
    }
    bool ok = m_session.settings->writeConfigValues(entries);
    // The commit runs even if a write failed, and "&& ok" keeps that earlier failure in the
    // result.
    ok = m_session.settings->commitConfig() && ok;
    m_session.prompts->inform(QStringLiteral("Geräte Manager"),
                              ok ? savedText()
                                 : QStringLiteral("Beim Speichern ist ein Fehler aufgetreten."),
                              ok ? PromptService::Icon::Information : PromptService::Icon::Warning);
    return ok;
}

bool HardwareSettings::saveSlots(const Slots& all) {
    QList<Entry> e;
    // Four entries per slot make twelve in one list, so a value refused in one slot keeps all
    // three from being stored. A slot not in use whose drawer opens through the printer is stored
    // as "", "0", "1" and "": its printer name is lost, its drawer mode is kept.
    for (int n = 1; n <= 3; ++n) {
        const Slot& slot = all[static_cast<size_t>(n - 1)];
        const auto key = [n](const char* name) { return PrinterSlot::key(QLatin1String(name), n); };
        e << Entry{kDrucker, key("BonPrinter"), slot.inUse ? slot.printer.trimmed() : QString()};
        e << Entry{kDrucker, key("BonPrinterPort"), flag(slot.inUse)};
        // The enum's numbers are the stored form that loadSlots compares with "1" and "2", so
        // renumbering Drawer would change the meaning of existing settings.
        e << Entry{kDrucker, key("CashDrawComp"), QString::number(static_cast<int>(slot.drawer))};
        e << Entry{kDrucker, key("CashDrawPort"),
                   slot.drawer == Drawer::OwnPort ? slot.drawerPort.trimmed() : QString()};
    }
    return write(e);
}

bool HardwareSettings::saveDisplay(const Display& d) {
    // The monitor count is tested again here, so a caller's windowOn cannot switch the window on
    // with a single monitor. In that case "DisplayAktiv" becomes "0" and the values passed through
    // picked below are emptied.
    const bool windowOn = d.windowOn && secondMonitor();
    QList<Entry> e;
    e << Entry{kDrucker, QStringLiteral("CustomerDisplayPort"),
               d.poleOn ? d.polePort.trimmed() : QString()};
    e << Entry{kDrucker, QStringLiteral("CDisplayTextBefore"), d.poleTextBefore};
    e << Entry{kDrucker, QStringLiteral("CDisplayTextAfter"), d.poleTextAfter};
    e << Entry{kSecond, QStringLiteral("DisplayAktiv"), flag(windowOn)};
    const auto picked = [windowOn](const QString& value) { return windowOn ? value : QString(); };
    e << Entry{kSecond, QStringLiteral("DisplayObjectBild"), picked(d.picture)};
    e << Entry{kSecond, QStringLiteral("DisplayObjectBildWidth"), picked(d.pictureWidth)};
    e << Entry{kSecond, QStringLiteral("DisplayObjectBildHeight"), picked(d.pictureHeight)};
    e << Entry{kSecond, QStringLiteral("DisplayObject"), picked(d.logo)};
    if (windowOn) {
        // The greeting texts keep their values while the customer window is off.
        e << Entry{kSecond, QStringLiteral("DisplayTextBefor"), d.textBefore};
        e << Entry{kSecond, QStringLiteral("DisplayTextAfter"), d.textAfter};
    }
    e << Entry{kSecond, QStringLiteral("DisplayWidth"), picked(d.width)};
    e << Entry{kSecond, QStringLiteral("DisplayHeight"), picked(d.height)};
    // Unlike the other window values, the background is never stored blank: with the window off or
    // no name given, the default name is written.
    e << Entry{kSecond, QStringLiteral("DisplayHG"),
               windowOn && !d.background.trimmed().isEmpty() ? d.background : defaultBackground()};
    const bool ok = write(e);
    // The running session changes only after a successful save, so a refused or failed one leaves
    // the second screen as it was.
    if (ok)
        m_session.secondScreen = windowOn;
    return ok;
}

// These keys match those read by CustomerWindowLayout::compute, where a value given here beats the
// stored one even if empty. A cleared width thus makes the test fall back to the monitor's size,
// not to the saved width. The background is the exception: blank becomes the default, as in
// saveDisplay.
QHash<QString, QString> HardwareSettings::customerWindowValues(const Display& d) {
    return {{QStringLiteral("DisplayWidth"), d.width},
            {QStringLiteral("DisplayHeight"), d.height},
            {QStringLiteral("DisplayHG"),
             d.background.trimmed().isEmpty() ? defaultBackground() : d.background},
            {QStringLiteral("DisplayObject"), d.logo},
            {QStringLiteral("DisplayObjectBild"), d.picture},
            {QStringLiteral("DisplayObjectBildWidth"), d.pictureWidth},
            {QStringLiteral("DisplayObjectBildHeight"), d.pictureHeight}};
}

QStringList HardwareSettings::printerNames() {
    // USB device files come before those in /dev, the reverse of parallelPorts, so the two lists
    // are built separately.
    return RawSink::printerNames() + devices(QStringLiteral("/dev/usb"), QStringLiteral("lp*")) +
           devices(QStringLiteral("/dev"), QStringLiteral("lp*"));
}

QStringList HardwareSettings::drawerPorts(const QString& current) {
    QStringList out;
    // The current port is offered even when the system does not report it, so a port typed by hand
    // or a device now unplugged stays selectable. If it is reported too, the check below keeps it
    // from appearing twice.
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    for (const QString& p : parallelPorts() + serialPorts())
        if (!out.contains(p))
            out << p;
    return out;
}

QStringList HardwareSettings::serialPorts() {
    QStringList out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        out << info.portName();
    return out;
}
