/*
 * Assembles a slot's drawer command from its settings and sends it either as a raw job to a print
 * queue or straight to a device file. Both ways share openingBytes(), so they send identical
 * bytes.
 */
#include "printing/CashDrawer.h"

#include "printing/CodesToBytes.h"
#include "printing/DevicePathSink.h"
#include "printing/PrinterSlot.h"
#include "printing/SendRawJob.h"

#include <QDir>

QByteArray CashDrawer::openingBytes(SettingsStore& settings, int slot) {
    const PrinterSlot s = LoadPrinterSlot(settings, slot);
    // An invalid code string adds nothing, and the remaining parts are still sent.
    QByteArray bytes = CodesToBytes(s.initializes).value_or(QByteArray());
    bytes.append("\x1B=\x01", 3);
    bytes.append(CodesToBytes(s.cashDraw).value_or(QByteArray()));
    return bytes;
}

bool CashDrawer::openThroughPrinter(SettingsStore& settings, int slot, const QString& printerName) {
    if (printerName.trimmed().isEmpty())
        return false;
    return SendRawJob(printerName, openingBytes(settings, slot));
}

bool OpenDrawerOnPort(SettingsStore& settings, int slot, const QString& port) {
    QString name = port.trimmed();
    name.remove(QLatin1Char(':'));
    if (name.isEmpty())
        return false;
    const QString devices = QStringLiteral("/dev/");
    QString path = name.startsWith(devices) ? name : devices + name;
    // Resolved before the check below: "../etc/x" becomes "/etc/x" and is refused, whereas the
    // unresolved "/dev/../etc/x" would pass.
    path = QDir::cleanPath(path);
    if (!path.startsWith(devices))
        return false; // "../" and the like: only device files are drawer ports
    return DevicePathSink::writeOnce(path, CashDrawer::openingBytes(settings, slot));
}
