#pragma once
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// A stored receipt head (TBL_BESTELLUNGEN) as the register and the receipt history use it.
// A head that was not found has found == false and every value empty or 0.
struct ReceiptHeadRecord {
    enum Kind { Sale = 0, CashIn = 1, CashOut = 2 };

    bool found = false;
    QString id;                   // ID of the head row
    QString number;               // Rechnungsnr
    QString operatorId;           // PersonalID
    QDateTime date;               // Datum
    double total = 0;             // Summe
    double given = 0;             // Gegeben
    QString cashmode;             // Cashmode
    qint64 zClosing = 0;          // Zabschlag
    qint64 customerId = 0;        // KUNDENID, 0 when not numeric
    QString customerText;         // KundenText, "" when Null
    qint64 customerAddressId = 0; // KUNDENLAID, 0 when not numeric
    int storno = 0;               // aStorno
    double customerDiscount = 0;  // KundenRabatt, 0 when not numeric
    double subtotalDiscount = 0;  // ZWSRabatt, 0 when not numeric
    QString tischText;            // TischText: the voucher code of a deposit receipt
    int kind = Sale;              // 1 Eingabe, 2 Ausgabe, else 0
    QString registerId;           // KassenID when numeric, else "1"
};
