#pragma once
#include "receipts/LineRecord.h"

#include <QString>
#include <functional>

struct Session;
class ReceiptBooking;
class ReceiptInProgress;

// " Bon drucken" on the register: the deposit is paid out in cash, so there is no payment
// step. In this order: the last-receipt refresh, the booking (receipt number, voucher code,
// head, lines, empties, "StartBonNummer"), the booked receipt loaded back, one printed copy
// per routed printer slot with the voucher code as barcode, the next receipt in progress, the
// cleared list, the after-receipt texts for the customer displays and the "startmenu" refresh.
//
// A total the voucher code cannot carry (above 999,99) is refused before anything is booked.
// When the booking fails nothing is printed and the receipt in progress stays as it is; the
// operator is told in both cases.
//
// A booked receipt's voucher is printed here exactly once, also across a lost connection to the
// database: when the answer to the booking's commit was lost, or the receipt could not be loaded
// back to be printed, the receipt in progress keeps what it owes (owedVoucher) and the next
// completion finds out from the database whether it is stored, and prints it once. A receipt in
// progress that was booked before (clearing it failed) is only cleared, never printed again: a
// later copy is a reprint from the receipt history, which the protocol records. A second completion
// started while one runs (a queued tap let through by the printer job) does nothing.
class ReceiptCompletion {
public:
    enum class Result {
        NothingToDo,
        Refused,
        NotBooked,
        Completed,
        AlreadyBooked, // booked and printed before: cleared now, not printed
        NotCleared,    // booked and printed, but the receipt in progress could not be cleared
        NotPrinted     // booked, but the database was lost before it could be printed: the
                       // next completion prints it (ReceiptInProgress::owedVoucher)
    };
    struct Outcome {
        Result result = Result::NothingToDo;
        QString receiptNumber;
        QString voucherCode;
        LineList printedLines; // the booked receipt as loaded back and printed
        int copies = 0;        // printer slots the receipt was sent to
    };

    ReceiptCompletion(Session& session, ReceiptInProgress& receipt);

    // Called once the receipt is done, for the pole display and the customer window.
    void setAfterReceipt(std::function<void()> hook) { m_afterReceipt = std::move(hook); }

    Outcome complete();

    static const QString kNotBookedText;
    static QString alreadyBookedText(const QString& receiptNumber);
    static QString notClearedText(const QString& receiptNumber);
    // The database was lost while the receipt was booked or before it could be printed.
    static QString unknownOutcomeText(const QString& receiptNumber);
    static QString notPrintedText(const QString& receiptNumber);
    // A line amount or quantity that is no number, or a sum beyond the range of an amount.
    static const QString kInvalidAmountText;

private:
    Outcome run();
    bool clearAndReset(ReceiptBooking& booking);
    void tell(const QString& text) const;
    // Tells text in place of the connection monitor's message.
    void tellInstead(const QString& text) const;
    bool databaseAway() const;
    Outcome notBooked() const;
    // Loads the stored receipt back for printing; once more after a reconnect when the
    // connection was lost on the way. False when the database stays away.
    bool loadBooked(qint64 headId, LineList* lines) const;

    Session& m_session;
    ReceiptInProgress& m_receipt;
    std::function<void()> m_afterReceipt;
};
