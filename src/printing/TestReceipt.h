#pragma once
#include <QByteArray>
#include <QString>

struct Session;

// The test receipt of the hardware settings: the slot's saved codes, the receipt layout,
// a sample total of 11,00 with its tax line, date and time, operator 1. Never opens the drawer.
namespace TestReceipt {
enum class Outcome { Printed, NoPrinterChosen, NotRecognized };
QByteArray build(Session& session, int slot);
// Prints on the queue chosen for the slot (not necessarily the saved one). Shows
// "Wählen Sie einen Drucker aus der Liste aus!" without a queue and
// "Der eingegebene Printer wurde nicht erkannt." when it cannot be opened.
Outcome print(Session& session, int slot, const QString& printerName);
} // namespace TestReceipt
