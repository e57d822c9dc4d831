#pragma once
#include "receipts/BookingResult.h"
#include "receipts/LineRecord.h"
#include "receipts/SaleDetails.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct Session;

// Turns the register's line list into a stored receipt: the receipt number from tbl_BonNr, one
// head in TBL_BESTELLUNGEN, one TBL_VWAREN row per line, the stock of sold articles, the
// empties ledger tbl_leergut for returned empties, and afterwards "StartBonNummer" in the
// settings and one protocol entry.
//
// Number, head, lines, stock and ledger rows are written in one write transaction: a booking is
// stored whole or not at all. tbl_BonNr is locked for the length of that transaction (SQLite:
// BEGIN IMMEDIATE takes the database's write lock; PostgreSQL: its rows are read FOR UPDATE, or
// the table is locked while it has none), so two registers never draw the same number, and a
// failed booking gives its number back: the series stays without gaps.
//
// The booking also marks the receipt in progress (O_TEXT of its TBL_ORDERS row) with the
// receipt number, in the same transaction. Booking it a second time, after the program stopped
// between booking and ClearReceiptInProgress, then reports that receipt instead of storing a
// copy.
//
// A connection lost on the way (see ConnectionFault) is opened again and the booking runs
// again: before the commit nothing was stored; when the answer to the commit itself was lost,
// the mark tells whether it went through.
class ReceiptBooking {
public:
    explicit ReceiptBooking(Session& session);

    // The register's path ("Bon drucken"): issues the next number inside the booking's
    // transaction and books the lines. The receipt in progress is left as it is; the caller
    // prints and then calls clearReceiptInProgress().
    BookingResult bookReceipt(const LineList& lines, const SaleDetails& sale);

    // AllocateReceiptNumber: issues the next number and records it in tbl_BonNr, in a
    // transaction of its own; "" when that failed.
    QString allocateReceiptNumber();

    // BookSale with a number issued before by allocateReceiptNumber(). unusedFlag is ignored.
    BookingResult bookSale(const QString& receiptNumber, const QString& operatorId, bool paid,
                           const QString& voucherCode, const QString& tenderedText,
                           qint16 unusedFlag, const QString& customerText, qint32 customerAddressId,
                           qint32 customerId, double customerDiscount, double subtotalDiscount,
                           const QString& pickupDate, const LineList& lines);

    // The receipt that a receipt in progress was booked as, while it has not been cleared yet
    // (the program stopped after booking, or clearing failed): fills receiptNumber, headId,
    // totalCents and voucherCode of booked. False when the receipt in progress is not marked
    // or its mark names no stored receipt.
    static bool bookedReceipt(const QSqlDatabase& db, qint64 receiptInProgress,
                              BookingResult* booked);

    // ClearReceiptInProgress: deletes the lines of the operator's receipt in progress and its
    // TBL_ORDERS row and opens the next receipt in progress (Session::receiptInProgress).
    // Nothing happens when there is no receipt in progress. False when it failed (then nothing
    // was changed).
    bool clearReceiptInProgress();

    // The number after last: one more, padded with "0" to the width of last (00041 -> 00042,
    // 099 -> 100, 999 -> 1000). "" when last is not a number.
    static QString nextReceiptNumber(const QString& last);
    // Check values of heads (number + time "ddMMyyyyHHmmss") and lines (unit price in the
    // money pattern + the first 50 characters of the name), enciphered with the receipt key.
    static QString headCheckValue(const QString& receiptNumber, const QDateTime& time, int key);
    static QString lineCheckValue(const QString& unitPrice, const QString& name, int key);

private:
    BookingResult book(const QString& givenNumber, const SaleDetails& sale, const LineList& lines);
    // lockTable: lock tbl_BonNr as a whole before reading (needed while it has no rows);
    // *wantsTableLock is set when this attempt stopped for want of that.
    // *commitFailed is set when everything was written and only the commit failed.
    BookingResult bookOnce(const QString& givenNumber, const SaleDetails& sale,
                           const LineList& lines, bool lockTable, bool* wantsTableLock,
                           const QString& unconfirmed, bool* commitFailed);
    // After the commit: "StartBonNummer" and the protocol entry of the stored receipt.
    void recordBooked(const BookingResult& r);
    bool clearOnce();
    struct Statement {
        QString sql;
        QVariantList args;
    };
    bool allocate(const QSqlDatabase& db, const QDateTime& now, QString* number, QString* error);
    // Locks the receipt numbers for the length of the transaction (see the class comment).
    bool lockNumbers(const QSqlDatabase& db, QString* error);
    // The number after the widest, then largest of the stored ones (the highest stored receipt
    // when tbl_BonNr holds none).
    static bool drawNumber(const QSqlDatabase& db, const QStringList& stored, QString* number,
                           QString* error);
    // Records number in tbl_BonNr: updates its rows, or adds the first.
    static Statement numberWrite(bool rowExists, const QString& number, const QDateTime& now);
    // Takes the quantity of an article line (and of the parts of a set) from the stock.
    static bool takeFromStock(const QSqlDatabase& db, const QString& plu, double quantity,
                              QString* error);

    Session& m_session;
};
