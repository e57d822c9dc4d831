#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// The 12-digit number a deposit receipt carries as its EAN-13 barcode (the printer adds the
// check digit), so that the receipt can be redeemed as a voucher at a till:
//
//   prefix (EAN_CPREFIX of the barcode rule of EAN_TYPE 6) | receipt number | amount in cents
//
// The amount field always has five digits and is never shortened, so the code carries the
// true amount; the receipt number gets the digits that are left (its last digits when it is
// longer, zeros in front when it is shorter). Totals that five digits cannot hold are refused.
class VoucherCode {
public:
    static constexpr int kLength = 12;
    static constexpr int kAmountDigits = 5;
    static constexpr qint64 kMaxCents = 99999; // 999,99
    static constexpr int kVoucherRuleType = 6; // EAN_TYPE of the deposit voucher rule

    enum class Status { Ok, AmountTooLarge, NegativeAmount, PrefixTooLong };
    struct Result {
        Status status = Status::Ok;
        QString code;
        bool ok() const { return status == Status::Ok; }
    };

    static Result build(const QString& prefix, const QString& receiptNumber, qint64 totalCents);
    // Five digits of the amount in cents: 343 -> "00343".
    static QString amountField(qint64 cents);
    // Digits of the receipt number inside a code with the given prefix.
    static int numberWidth(const QString& prefix);
    // What the operator is told when a code cannot be built (German).
    static QString message(Status status, qint64 totalCents);

    // EAN_CPREFIX of the rule of EAN_TYPE 6; "" when there is none.
    static QString voucherPrefix(const QSqlDatabase& db);

    // The receipt number inside a scanned voucher barcode (more than 11 characters). A scan
    // of this layout (12 digits, or 13 with the check digit, beginning with the prefix) gives
    // the digits between prefix and amount; any other scan gives its characters 7 to 11.
    static QString receiptNumberFromScan(const QString& scan, const QString& prefix);
    // True when the scan has the layout of a code built with this prefix.
    static bool matchesLayout(const QString& scan, const QString& prefix);
};
