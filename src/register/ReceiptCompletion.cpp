/*
 * Takes the receipt in progress through booking, loading back, printing and clearing, and returns
 * an Outcome that says how far it got. complete() keeps a second run out, run() does the steps,
 * and the small helpers decide which message the operator sees. The order of the steps matters:
 * nothing is printed before the booking is confirmed, and the list is cleared last, so an attempt
 * that breaks off can be repeated. What a repeat has to know, the number of a receipt whose commit
 * or print is still open, stays in ReceiptInProgress as the owed voucher and not in this class.
 */
#include "register/ReceiptCompletion.h"

#include "foundation/Clock.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/PromptService.h"
#include "foundation/Session.h"
#include "printing/ReceiptLoader.h"
#include "printing/ReceiptPrinter.h"
#include "receipts/LineListLoader.h"
#include "receipts/ReceiptBooking.h"
#include "register/ReceiptInProgress.h"
#include "register/VoucherCode.h"

// Used when the booking fails without a message of its own, and for a database lost before the
// booking when there is no connection monitor to report it.
const QString ReceiptCompletion::kNotBookedText =
    QStringLiteral("Der Bon wurde nicht gebucht. Die Positionen bleiben erhalten; bitte den Bon "
                   "erneut drucken.");

const QString ReceiptCompletion::kInvalidAmountText =
    QStringLiteral("Der Bon enthält eine ungültige Menge oder einen ungültigen Betrag, oder die "
                   "Summe ist zu groß. Der Bon wird nicht gebucht.");

QString ReceiptCompletion::alreadyBookedText(const QString& receiptNumber) {
    return QStringLiteral("Der Bon %1 ist bereits gebucht und gedruckt; er wird nicht noch "
                          "einmal gedruckt.\nEine Kopie drucken Sie über die Bon-Historie.")
        .arg(receiptNumber);
}

QString ReceiptCompletion::notClearedText(const QString& receiptNumber) {
    return QStringLiteral("Der Bon %1 ist gebucht und gedruckt, aber seine Positionen konnten "
                          "nicht gelöscht werden.\nSie werden nicht noch einmal gebucht oder "
                          "gedruckt; \"Bon drucken\" oder der nächste Start der Kasse löscht "
                          "sie.")
        .arg(receiptNumber);
}

QString ReceiptCompletion::unknownOutcomeText(const QString& receiptNumber) {
    return QStringLiteral("Die Verbindung zur Datenbank ist abgerissen, während der Bon %1 "
                          "gebucht wurde. Ob er gespeichert ist, prüft die Kasse, sobald die "
                          "Datenbank wieder erreichbar ist.\nDie Positionen bleiben erhalten; "
                          "drücken Sie dann erneut \"Bon drucken\": der Bon wird nur einmal "
                          "gebucht und nur einmal gedruckt.")
        .arg(receiptNumber);
}

QString ReceiptCompletion::notPrintedText(const QString& receiptNumber) {
    return QStringLiteral("Der Bon %1 ist gebucht, konnte aber nicht gedruckt werden, weil die "
                          "Verbindung zur Datenbank abgerissen ist.\nSobald die Datenbank wieder "
                          "erreichbar ist, drücken Sie \"Bon drucken\": er wird dann einmal "
                          "gedruckt.")
        .arg(receiptNumber);
}

ReceiptCompletion::ReceiptCompletion(Session& session, ReceiptInProgress& receipt)
    : m_session(session), m_receipt(receipt) {}

void ReceiptCompletion::tell(const QString& text) const {
    if (m_session.prompts)
        m_session.prompts->inform(QStringLiteral("Bon drucken"), text,
                                  PromptService::Icon::Warning);
}

// The specific text has to replace the general one because it names the receipt and says what to
// do next; markTold() follows so that the monitor does not report the same loss again.
void ReceiptCompletion::tellInstead(const QString& text) const {
    tell(text);
    if (m_session.connection)
        m_session.connection->markTold();
}

// Ends a run that lost the database before bookReceipt() was called. No receipt number is involved
// yet, so the Outcome carries none and no voucher is owed.
ReceiptCompletion::Outcome ReceiptCompletion::notBooked() const {
    // With a connection monitor, the monitor tells that the database is away.
    if (!m_session.connection)
        tell(kNotBookedText);
    Outcome out;
    out.result = Result::NotBooked;
    return out;
}

// Gives the present state only. A connection that dropped and came back does not show here, which
// is why loadBooked() also compares the losses() counter.
bool ReceiptCompletion::databaseAway() const {
    return m_session.database->isLost();
}

bool ReceiptCompletion::loadBooked(qint64 headId, LineList* lines) const {
    const ReceiptLoader loader(m_session.database->main(), m_session.registerId);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The counter is taken before the read and compared after it. If it goes from 3 to 4
        // during the first read, that list is not accepted here; after a reconnect the second pass
        // starts at 4, and a list that is not empty with the counter still at 4 is returned as
        // good.
        const quint64 losses = m_session.database->losses();
        *lines = loader.loadReceiptLines(QString::number(headId));
        if (m_session.database->losses() == losses && !lines->isEmpty())
            return true;
        // A second read makes sense only after a lost connection was restored. An empty list from
        // a database that is still there ends the loop at once.
        if (!databaseAway() || !m_session.database->reconnectMain())
            break;
    }
    return !databaseAway() && !lines->isEmpty();
}

ReceiptCompletion::Outcome ReceiptCompletion::complete() {
    if (m_receipt.isCompleting() || m_receipt.isEmpty())
        return Outcome();
    // The flag lives in the receipt, so it also stops another ReceiptCompletion working on the
    // same receipt. Setting and resetting it around run() covers all the early returns in there.
    m_receipt.setCompleting(true);
    const Outcome out = run();
    m_receipt.setCompleting(false);
    return out;
}

// The list is refreshed whether or not the clearing worked; the result is kept so that the caller
// can still tell the two cases apart.
bool ReceiptCompletion::clearAndReset(ReceiptBooking& booking) {
    const bool cleared = booking.clearReceiptInProgress();
    m_receipt.clearSelection();
    m_receipt.refresh();
    return cleared;
}

ReceiptCompletion::Outcome ReceiptCompletion::run() {
    Outcome out;

    // The last-receipt event: the list as the database holds it now. A list that could not be
    // read is not booked (the connection monitor tells why).
    m_receipt.handleLastReceiptEvent();
    // Must come before the test for an empty list: a list left empty by a lost connection would
    // otherwise end as NothingToDo, without a word to the operator.
    if (databaseAway())
        return notBooked();
    if (m_receipt.isEmpty())
        return out;
    // A copy, so the checked total, the voucher code and the booking all rest on the same lines
    // even if the receipt refreshes its own list meanwhile.
    const LineList lines = m_receipt.lines();
    // Every amount and quantity must be a valid number and the sum must stay in range: a NaN
    // from the database or sums that wrap around must never reach a voucher.
    const std::optional<qint64> checkedTotal = LineListLoader::checkedTotalCents(lines);
    if (!checkedTotal) {
        tell(kInvalidAmountText);
        out.result = Result::Refused;
        return out;
    }
    const qint64 totalCents = *checkedTotal;
    const QSqlDatabase db = m_session.database->main();

    // The voucher code carries prefix, number and amount; refuse what it cannot carry before
    // a number is drawn.
    const QString prefix = VoucherCode::voucherPrefix(db);
    // A prefix read over a lost connection must not reach the trial build below, where it could be
    // refused as a voucher problem instead of ending as NotBooked.
    if (databaseAway())
        return notBooked();
    // The receipt number is not known yet, so this trial build leaves it empty and tests only the
    // prefix and the amount. Its code is thrown away.
    const VoucherCode::Result check = VoucherCode::build(prefix, QString(), totalCents);
    if (!check.ok()) {
        tell(VoucherCode::message(check.status, totalCents));
        out.result = Result::Refused;
        return out;
    }

    SaleDetails sale;
    sale.operatorId = m_session.operatorId;
    sale.paid = true;
    // Passed as a function because the number is drawn during the booking. Prefix and total are
    // captured by value, so the code is built from the same values that passed the trial above.
    sale.voucherCode = [prefix, totalCents](const QString& number) {
        return VoucherCode::build(prefix, number, totalCents).code;
    };
    sale.tenderedText = Money::formatCents(totalCents);
    sale.unusedFlag = 1;
    sale.customerId = qint32(m_receipt.customerNumber());
    sale.customerDiscount = m_receipt.customerDiscount();
    sale.subtotalDiscount = m_receipt.subtotalDiscount();
    // Copied before the booking, as it is compared with the result further down. Its number is
    // handed over as unconfirmed only when the commit's outcome is open.
    const ReceiptInProgress::OwedVoucher owed = m_receipt.owedVoucher();
    if (owed.commitUnknown)
        sale.unconfirmedNumber = owed.number;
    ReceiptBooking booking(m_session);
    const BookingResult booked = booking.bookReceipt(lines, sale);
    if (!booked.ok) {
        out.result = Result::NotBooked;
        // There are three kinds of failure. If the answer to the commit was lost, the number is
        // kept as owed and its own text is shown. If the database is still there, or no monitor
        // exists, the booking's message is shown. If the database is gone and a monitor exists,
        // nothing is said here.
        if (!booked.unconfirmedNumber.isEmpty()) {
            m_receipt.setOwedVoucher(booked.unconfirmedNumber, true);
            tellInstead(unknownOutcomeText(booked.unconfirmedNumber));
        } else if (!databaseAway() || !m_session.connection) {
            tell(booked.message.isEmpty() ? kNotBookedText : booked.message);
        }
        return out;
    }
    out.receiptNumber = booked.receiptNumber;
    out.voucherCode = booked.voucherCode;
    // Booked before, but its voucher is still owed: printed now, once.
    const bool owedNow =
        booked.alreadyBooked && !owed.number.isEmpty() && owed.number == booked.receiptNumber;
    if (booked.alreadyBooked && !owedNow) {
        // Its voucher was printed when it was booked; a second original is never printed.
        out.result = clearAndReset(booking) ? Result::AlreadyBooked : Result::NotCleared;
        tell(out.result == Result::AlreadyBooked ? alreadyBookedText(booked.receiptNumber)
                                                 : notClearedText(booked.receiptNumber));
        return out;
    }

    // The receipt just booked, loaded back by its key and printed once per routed slot.
    if (!loadBooked(booked.headId, &out.printedLines)) {
        // False records that the commit is certain and only the print is open. The list is
        // deliberately not cleared: an empty one would make complete() return before it could
        // print the owed voucher.
        m_receipt.setOwedVoucher(booked.receiptNumber, false);
        tellInstead(notPrintedText(booked.receiptNumber));
        out.result = Result::NotPrinted;
        return out;
    }
    // Dropped before printing, not after. If the clearing fails later, the next run finds the
    // receipt booked but not owed and so does not print a second original.
    m_receipt.clearOwedVoucher();
    ReceiptHead head;
    head.number = booked.receiptNumber;
    head.operatorId = m_session.operatorId;
    head.barcodeDigits = booked.voucherCode;
    head.dateText = DateFormats::display(m_session.clock->now());
    head.paymentNote = QString(); // cash payout: no payment note
    ReceiptPrinter printer(m_session);
    out.copies =
        int(printer.PrintReceiptCopies(head, out.printedLines, ReceiptRoute::Register).size());

    // The receipt is booked: the receipt in progress goes even when printing failed.
    if (!clearAndReset(booking)) {
        // Leaves before the hook and the resets below, because the old lines are still in the
        // receipt in progress.
        tellInstead(notClearedText(booked.receiptNumber));
        out.result = Result::NotCleared;
        return out;
    }
    if (m_afterReceipt)
        m_afterReceipt();
    // Entry and customer values are reset only after a full success. A failed booking keeps them,
    // since the next attempt reads customer number and discounts again for its SaleDetails.
    m_receipt.entry().clear();
    m_receipt.resetCustomerValues();
    m_receipt.handleListRefreshEvent(QStringLiteral("startmenu"));
    out.result = Result::Completed;
    return out;
}
