#pragma once
#include "receipts/ReceiptHeadRecord.h"
#include "receipts/ReceiptLine.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// Reads the stored receipts of one register (TBL_BESTELLUNGEN heads, TBL_VWAREN lines).
// Receipts of other registers are not found.
class StoredReceiptStore {
public:
    // A stored receipt as the receipt history lists it.
    struct Summary {
        QString id;
        QString number;
        QString date; // Datum as stored
        double total = 0;
        QString cashmode;
        QString article; // Artikel (receipts found by search: "")
        bool cashIn = false;
        bool cashOut = false;
        // As stored, "0" for NULL.
        QString storno;
        QString customerDiscount;
        QString subtotalDiscount;
        QString pickupDate; // receipts found by search: ""
    };

    StoredReceiptStore(const QSqlDatabase& db, const QString& registerId)
        : m_db(db), m_registerId(registerId) {}

    // The first head with that Rechnungsnr, or the head with that ID (a text that is no whole
    // number finds none). A head that is not found, or a failed statement, gives found false.
    ReceiptHeadRecord headByNumber(const QString& number) const;
    ReceiptHeadRecord headById(const QString& id) const;
    // The lines of a head ordered by prodEAN, then ID; empty (and *ok false) on an error.
    QList<ReceiptLine> lines(const QString& headId, bool* ok = nullptr) const;

    // The receipts booked from..to (an invalid time leaves that end open), voucher sales
    // (Artikel "Gutschein") left out; with an operator, only that operator's. In ID order.
    QList<Summary> receiptsBetween(const QDateTime& from, const QDateTime& to,
                                   const std::optional<QString>& operatorId) const;
    // The receipts with that number (""), with a line whose serial number or EAN contains
    // code (case-blind, "" for any) and with that voucher code (TischText, "" for any); with
    // an operator, only that operator's. In ID order.
    QList<Summary> search(const QString& number, const QString& code, const QString& voucherCode,
                          const std::optional<QString>& operatorId) const;
    // The number of the newest receipt whose voucher carries that code; "" when there is none.
    QString numberOfVoucher(const QString& voucherCode) const;

private:
    ReceiptHeadRecord head(const QString& where, const QVariant& key) const;

    QSqlDatabase m_db;
    QString m_registerId;
};
