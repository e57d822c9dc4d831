/*
 * Builds the digits of a deposit voucher and finds the receipt number again in a scanned one. Both
 * directions take the field width from numberWidth, so a scan is cut correctly only with the
 * prefix the code was built with. A refused build returns a status, which message turns into the
 * text for the operator.
 */
#include "register/VoucherCode.h"

#include "foundation/Money.h"
#include "receipts/RegisterFigures.h"

QString VoucherCode::amountField(qint64 cents) {
    // The width is a minimum and cuts nothing off: 100000 would give six digits. build therefore
    // checks the range first.
    return QStringLiteral("%1").arg(cents, kAmountDigits, 10, QLatin1Char('0'));
}

// A two-character prefix leaves 12 - 2 - 5 = 5 digits. From seven characters on the result is zero
// or negative, so callers test for less than 1.
int VoucherCode::numberWidth(const QString& prefix) {
    return kLength - int(prefix.size()) - kAmountDigits;
}

VoucherCode::Result VoucherCode::build(const QString& prefix, const QString& receiptNumber,
                                       qint64 totalCents) {
    Result r;
    if (totalCents < 0) {
        r.status = Status::NegativeAmount;
        return r;
    }
    if (totalCents > kMaxCents) {
        r.status = Status::AmountTooLarge;
        return r;
    }
    const int width = numberWidth(prefix);
    if (width < 1) {
        r.status = Status::PrefixTooLong;
        return r;
    }
    // With prefix "99" the width is 5: "1234567" becomes "34567" and "42" becomes "00042". For 343
    // cents the latter gives "990004200343".
    QString number = receiptNumber.trimmed();
    if (number.size() > width)
        number = number.right(width);
    else
        number = number.rightJustified(width, QLatin1Char('0'));
    r.code = prefix + number + amountField(totalCents);
    return r;
}

QString VoucherCode::message(Status status, qint64 totalCents) {
    switch (status) {
    case Status::Ok:
        return {};
    case Status::AmountTooLarge:
        return QStringLiteral("Die Summe von %1 ist für einen Leergut-Bon zu hoch "
                              "(höchstens %2).\nBitte teilen Sie den Bon auf mehrere Bons auf.\n"
                              "Der Bon wurde nicht gebucht.")
            .arg(Money::formatCents(totalCents), Money::formatCents(kMaxCents));
    case Status::NegativeAmount:
        return QStringLiteral("Die Summe von %1 ist negativ.\nEin Leergut-Bon kann so nicht "
                              "gedruckt werden. Der Bon wurde nicht gebucht.")
            .arg(Money::formatCents(totalCents));
    case Status::PrefixTooLong:
        return QStringLiteral("Das Präfix der Barcode-Regel für Leergut-Bons ist zu lang.\n"
                              "Bitte kürzen Sie es im Back-Office. Der Bon wurde nicht gebucht.");
    }
    return {};
}

QString VoucherCode::voucherPrefix(const QSqlDatabase& db) {
    return RegisterFigures::barcodePrefix(db, kVoucherRuleType).trimmed();
}

bool VoucherCode::matchesLayout(const QString& scan, const QString& prefix) {
    const QString s = scan.trimmed();
    // Every string starts with an empty prefix, so without this test any 12 digits would match.
    if (prefix.isEmpty() || numberWidth(prefix) < 1)
        return false;
    if (s.size() != kLength && s.size() != kLength + 1)
        return false;
    // ASCII digits only: QChar::isDigit() would also take digits of other scripts, which no
    // barcode carries.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return s.startsWith(prefix);
}

QString VoucherCode::receiptNumberFromScan(const QString& scan, const QString& prefix) {
    const QString s = scan.trimmed();
    if (matchesLayout(s, prefix))
        return s.mid(prefix.size(), numberWidth(prefix));
    // A scan of six characters or fewer gives an empty string here.
    return s.mid(6, 5);
}
