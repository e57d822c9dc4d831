#pragma once
#include <QByteArray>
#include <QString>

class SettingsStore;

// Opening the cash drawer of a printer slot. No receipt or report does this; only the drawer
// test of the hardware settings does. Both ways send the slot's "Initializes", ESC "=" 1 and
// its "CashDraw" bytes, nothing else.
namespace CashDrawer {
// The bytes that open the drawer of the slot.
QByteArray openingBytes(SettingsStore& settings, int slot);
// Drawer driven by the receipt printer ("Steuerung über Bondrucker"): one raw job on the
// queue. False when the queue cannot be opened.
bool openThroughPrinter(SettingsStore& settings, int slot, const QString& printerName);
} // namespace CashDrawer

// Drawer on its own port ("anderen Anschluß"): writes the opening bytes to /dev/<port>
// ("COM3:" loses its colon, "ttyS0" is /dev/ttyS0, "usb/lp0" is /dev/usb/lp0). A blank port
// sends nothing; a port name that would lead outside /dev, a missing or busy port are ignored.
// The port keeps its line settings. Returns whether the bytes were written.
bool OpenDrawerOnPort(SettingsStore& settings, int slot, const QString& port);
