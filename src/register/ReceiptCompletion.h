#pragma once
#include "LineRecord.h"

#include <QString>
#include <functional>

struct Session;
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
class ReceiptCompletion {
public:
    enum class Result { NothingToDo, Refused, NotBooked, Completed };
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
    // A line amount or quantity that is no number, or a sum beyond the range of an amount.
    static const QString kInvalidAmountText;

private:
    void tell(const QString& text) const;

    Session& m_session;
    ReceiptInProgress& m_receipt;
    std::function<void()> m_afterReceipt;
};
