#pragma once
#include <QString>

// What the receipt printout needs of a booked receipt besides its lines. The register fills it
// after booking (number, operator, voucher code, current date, payment text); a reprint fills
// it from the stored row of TBL_BESTELLUNGEN (StoredReceipt::loadHead).
struct ReceiptHead {
    QString id;            // ID of the TBL_BESTELLUNGEN row ("" when not loaded from there)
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
    QString total;        // Summe
};
