// Voucher codes: any scan gives a receipt number (or none) without a crash; a code built from a
// digit prefix, receipt number and amount is recognised by its layout and gives back the receipt
// number it was built from, and its amount field reads the amount.
//
// Input lines: barcode prefix, scan, receipt number, amount in cents.
#include "FuzzSupport.h"
#include "register/VoucherCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList f = Fuzz::fields(data, size, 4);
    const QString& prefix = f.at(0);
    const QString& scan = f.at(1);

    const QString number = VoucherCode::receiptNumberFromScan(scan, prefix);
    if (VoucherCode::matchesLayout(scan, prefix))
        FUZZ_CHECK(number.size() == VoucherCode::numberWidth(prefix) &&
                   Fuzz::isAsciiDigits(number));
    else
        FUZZ_CHECK(number.size() <= 5);

    bool ok = false;
    const qint64 cents = f.at(3).trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    const VoucherCode::Result built = VoucherCode::build(prefix, f.at(2), cents);
    VoucherCode::message(built.status, cents);
    if (!built.ok())
        return 0;
    FUZZ_CHECK(cents >= 0 && cents <= VoucherCode::kMaxCents);
    FUZZ_CHECK(built.code.right(VoucherCode::kAmountDigits).toLongLong() == cents);
    const QString receipt = f.at(2).trimmed();
    if (prefix.isEmpty() || !Fuzz::isAsciiDigits(prefix) || !Fuzz::isAsciiDigits(receipt))
        return 0;
    // Digits only: the code is what the printer turns into a barcode and a scanner reads back.
    FUZZ_CHECK(built.code.size() == VoucherCode::kLength);
    FUZZ_CHECK(VoucherCode::matchesLayout(built.code, prefix));
    const int width = VoucherCode::numberWidth(prefix);
    const QString expected = receipt.size() > width
                                 ? receipt.right(width)
                                 : receipt.rightJustified(width, QLatin1Char('0'));
    FUZZ_CHECK(VoucherCode::receiptNumberFromScan(built.code, prefix) == expected);
    // With the check digit the printer adds, the scan still gives the same number.
    FUZZ_CHECK(VoucherCode::receiptNumberFromScan(built.code + QLatin1Char('7'), prefix) ==
               expected);
    return 0;
}
