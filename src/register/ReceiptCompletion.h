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
// A booked receipt's voucher is printed here exactly once. A receipt in progress that was
// booked before (clearing it failed) is only cleared, never printed again: a later copy is a
// reprint from the receipt history, which the protocol records. A second completion started
// while one runs (a queued tap let through by the printer job) does nothing.
class ReceiptCompletion {
public:
    enum class Result {
        NothingToDo,
        Refused,
        NotBooked,
        Completed,
        AlreadyBooked, // booked and printed before: cleared now, not printed
        NotCleared     // booked and printed, but the receipt in progress could not be cleared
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
    // A line amount or quantity that is no number, or a sum beyond the range of an amount.
    static const QString kInvalidAmountText;

private:
    Outcome run();
    bool clearAndReset(ReceiptBooking& booking);
    void tell(const QString& text) const;

    Session& m_session;
    ReceiptInProgress& m_receipt;
    std::function<void()> m_afterReceipt;
};
