#pragma once
#include "foundation/SettingsStore.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

struct Session;

// What the hardware settings window (" &Geräte Manager") shows and saves: the three receipt
// printer slots with their cash drawers (section DRUCKER) and the customer displays, the pole
// display's port and greeting texts (DRUCKER) and the customer window on a second monitor
// (SECONDDISPLAY). Each tab saves only its own keys.
class HardwareSettings {
public:
    enum class Drawer { None = 0, ThroughPrinter = 1, OwnPort = 2 }; // "CashDrawComp"
    struct Slot {
        bool inUse = false; // "BonPrinterPort" = "1"
        QString printer;    // "BonPrinter"
        Drawer drawer = Drawer::None;
        QString drawerPort; // "CashDrawPort"
    };
    using Slots = std::array<Slot, 3>;

    struct Display {
        bool poleOn = false;                   // "Kundenanzeige": a pole display port is set
        QString polePort;                      // "CustomerDisplayPort"
        QString poleTextBefore, poleTextAfter; // "CDisplayTextBefore", "CDisplayTextAfter"
        bool windowOn = false; // "Kundendisplay": "DisplayAktiv", only with two monitors
        QString picture, pictureWidth, pictureHeight; // "DisplayObjectBild" and its size
        QString logo;                                 // "DisplayObject"
        QString textBefore, textAfter;                // "DisplayTextBefor", "DisplayTextAfter"
        QString width, height;                        // "DisplayWidth", "DisplayHeight"
        QString background = defaultBackground();     // "DisplayHG"
    };

    // monitors: how many monitors the system reports.
    HardwareSettings(Session& session, int monitors);

    bool secondMonitor() const { return m_monitors >= 2; }

    Slots loadSlots();
    Display loadDisplay();
    // Tab "Bondrucker": the printer and drawer keys of the three slots, committed. False when
    // a value cannot be stored (the message says why) or a write failed.
    bool saveSlots(const Slots& all);
    // Tab "Kundendisplay": the pole display port and the customer window keys, committed. The
    // session's second-screen switch follows at once; the pole display reads its port at each
    // output, so it follows too.
    bool saveDisplay(const Display& display);
    // The customer window's "SECONDDISPLAY" values as the window shows them (sizes, pictures,
    // background), for a test before they are saved.
    static QHash<QString, QString> customerWindowValues(const Display& d);

    // Receipt printers to choose from: the CUPS queues in the order CUPS reports them, then the
    // receipt-printer device files that exist (/dev/usb/lp*, /dev/lp*).
    static QStringList printerNames();
    // Ports of a drawer on its own port: the current value first, then the parallel and the
    // serial ports the system reports.
    static QStringList drawerPorts(const QString& current);
    // Serial ports for the pole display (a device path can be typed as well).
    static QStringList serialPorts();
    static QString defaultBackground() { return QStringLiteral("template_KD1.jpg"); }

    static QString savedText() {
        return QStringLiteral("Ihre Einstellungen wurden erfolgreich gespeichert!");
    }
    static QString noPortText() {
        return QStringLiteral("Wählen Sie den PORT aus oder geben Sie den PORT manuell ein.");
    }

private:
    using Entry = SettingsStore::ConfigEntry;
    bool write(const QList<Entry>& entries);

    Session& m_session;
    int m_monitors;
};
