#pragma once
#include <QString>

// What the receipt printout needs of a booked receipt besides its lines. The register fills it
// after booking (number, operator, voucher code, current date, payment text); for a reprint
// the caller fills it from the stored row of TBL_BESTELLUNGEN.
struct ReceiptHead {
    QString number;        // Rechnungsnr, printed in the title line
    QString operatorId;    // PersonalID
    QString dateText;      // text of the "Datum: " line, "dd.mm.yyyy hh:nn:ss"
    QString barcodeDigits; // the 12-digit voucher code (stored as TischText)
    QString paymentNote;   // text of the payment method (ZMTEXT), "" for none
    // Stored receipts only (reprints).
    QString registerId;   // KassenID of the receipt
    QString cashmode;     // Cashmode: name of the payment method (ZMNAME)
    QString customerId;   // KUNDENID, "0" for none
    QString customerText; // KundenText
};
