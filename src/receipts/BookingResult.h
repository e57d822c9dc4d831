#pragma once
#include <QString>
#include <QtGlobal>

// What a booking tells its caller. On failure nothing of the receipt was stored (the write
// transaction was rolled back) and the receipt in progress is as it was, so the operator can
// book it again; message is the German text to show.
struct BookingResult {
    bool ok = false;
    // The receipt in progress had already been booked (the program stopped after booking and
    // before clearing it); nothing new was written, receiptNumber and headId name that receipt.
    bool alreadyBooked = false;
    QString receiptNumber;
    qint64 headId = 0;     // ID of the TBL_BESTELLUNGEN row
    qint64 totalCents = 0; // Summe of the head in cents
    QString voucherCode;   // TischText of the head
    QString message;       // German text for the operator when ok is false
    QString detail;        // technical cause (database error), for the protocol
    // Not ok because the database could not be reached, and the commit of this number was
    // sent but its answer lost: whether it was stored is found out when the receipt in
    // progress is booked again with this number as SaleDetails::unconfirmedNumber.
    QString unconfirmedNumber;
};
