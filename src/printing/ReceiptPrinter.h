#pragma once
#include "printing/PrinterSlot.h"
#include "printing/ReceiptHead.h"
#include "receipts/LineRecord.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct Session;

// Prints sales receipts (the deposit-return voucher) as raw documents on one receipt printer
// slot. Every call reads the settings anew, builds the whole document and sends it as one job.
// The cash drawer is never opened by a receipt.
class ReceiptPrinter {
public:
    enum class Outcome {
        Printed,
        NoPrinter,    // the slot has no printer name
        NotRecognized // the printer could not be opened
    };

    explicit ReceiptPrinter(Session& session) : m_session(session) {}

    // The receipt of the register (after booking) or of a cash-journal copy on slot 1..3:
    // head.number, operatorId, barcodeDigits, dateText and paymentNote are printed; the
    // register number is "KassenID" of the settings. Without a printer name it shows
    // "Es wurde kein Bondrucker installiert." / "Druck nicht möglich!", when the printer
    // cannot be opened "Drucker wurde nicht erkannt.".
    Outcome PrintReceipt(const ReceiptHead& head, const LineList& lines, int slot);

    // A stored receipt printed again on slot 1..3 (receipt history, cash journal copy), as the
    // register's receipt loading gives it: head.number, operatorId, dateText (the stored
    // Datum as "dd.mm.yyyy hh:nn:ss"), barcodeDigits (TischText), registerId (the stored
    // KassenID), cashmode (its ZMTEXT is printed), customerId and customerText (customer
    // number, address block and text). The rate of the tax summary is 6 characters wide.
    // Failures are silent: no message for a missing or unopenable printer.
    Outcome ReprintReceipt(const ReceiptHead& storedHead, const LineList& lines, int slot);

    // PrintReceipt once for every slot routed for the given caller, in slot order.
    QList<Outcome> PrintReceiptCopies(const ReceiptHead& head, const LineList& lines,
                                      ReceiptRoute route);

    // The document PrintReceipt (reprint false) or ReprintReceipt (true) sends to the slot.
    QByteArray buildDocument(const ReceiptHead& head, const LineList& lines, int slot,
                             bool reprint);

private:
    struct TaxEntry {
        QString rateText;
        double rate = 0;
        qint64 grossCents = 0;
    };
    Outcome print(const ReceiptHead& head, const LineList& lines, int slot, bool reprint);
    QList<TaxEntry> taxTable() const;
    QString operatorText(const QString& operatorId);
    QString paymentNoteOf(const QString& cashmode) const;
    void showMessage(const QString& text) const;

    Session& m_session;
};
