#pragma once
#include <QString>
#include <QtGlobal>
#include <functional>

// The values of a sale that are not in its line list (the arguments of BookSale after the
// receipt number).
struct SaleDetails {
    QString operatorId;
    bool paid = true;
    // The voucher code (TischText, and Cashmethode of the lines) for the receipt number that the
    // booking issues; it carries the number, so it can only be built once the number is known.
    std::function<QString(const QString& receiptNumber)> voucherCode;
    QString tenderedText;  // "" = 0
    qint16 unusedFlag = 1; // passed by the register, not used by booking
    QString customerText;
    qint32 customerAddressId = 0;
    qint32 customerId = 0;
    double customerDiscount = 0;
    double subtotalDiscount = 0;
    QString pickupDate;
    // A receipt number this receipt in progress was booked under when the database's answer to
    // the commit was lost: if the receipt in progress carries it as its mark, that booking went
    // through and is this one (reported as booked now, not as booked before).
    QString unconfirmedNumber;
};
