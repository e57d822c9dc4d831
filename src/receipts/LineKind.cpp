/*
 * Translates between the code stored in a receipt line and its kind, and answers which rules apply
 * to a kind. One table serves both directions and the list of codes, so a new code needs one entry
 * there. Article has no entry: it is the fallback for unknown codes and has the empty code.
 */
#include "receipts/LineKind.h"

#include <array>
#include <utility>

namespace {
using Entry = std::pair<LineKind, QLatin1StringView>;
// The size must equal the number of entries. A larger one would fill the end with Article and an
// empty code, which codes() would then list.
constexpr std::array<Entry, 15> kCodes = {{
    {LineKind::Empties, QLatin1StringView("LG")},
    {LineKind::Deposit, QLatin1StringView("PF")},
    {LineKind::DepositDiscount, QLatin1StringView("PFA")},
    {LineKind::ArticleDiscount, QLatin1StringView("ART")},
    {LineKind::CustomerDiscount, QLatin1StringView("KRT")},
    {LineKind::SubtotalDiscount, QLatin1StringView("ZWRT")},
    {LineKind::CancellationSto, QLatin1StringView("STO")},
    {LineKind::CancellationStr, QLatin1StringView("STR")},
    {LineKind::CancellationStof, QLatin1StringView("STOF")},
    {LineKind::VoucherSold, QLatin1StringView("GS")},
    {LineKind::VoucherRedeemed, QLatin1StringView("GSA")},
    {LineKind::StoreVoucher, QLatin1StringView("SGS")},
    {LineKind::Free, QLatin1StringView("FREE")},
    {LineKind::Options, QLatin1StringView("OPT")},
    {LineKind::SerialNumber, QLatin1StringView("SNr")},
}};
} // namespace

LineKind LineKinds::kindOf(const QString& code) {
    // The comparison is case-sensitive: "SNr" is a serial number, but "SNR" falls through to
    // Article.
    for (const Entry& e : kCodes)
        if (code == e.second)
            return e.first;
    return LineKind::Article;
}

QString LineKinds::codeOf(LineKind kind) {
    for (const Entry& e : kCodes)
        if (e.first == kind)
            return QString(e.second);
    return QString();
}

QStringList LineKinds::codes() {
    QStringList out;
    for (const Entry& e : kCodes)
        out.append(QString(e.second));
    return out;
}

bool LineKinds::isVoucher(LineKind kind) {
    return isGiftVoucher(kind) || kind == LineKind::StoreVoucher;
}

bool LineKinds::isGiftVoucher(LineKind kind) {
    return kind == LineKind::VoucherSold || kind == LineKind::VoucherRedeemed;
}

bool LineKinds::isDiscount(LineKind kind) {
    return kind == LineKind::ArticleDiscount || kind == LineKind::CustomerDiscount ||
           kind == LineKind::SubtotalDiscount;
}

bool LineKinds::isDisplayOnly(LineKind kind) {
    return kind == LineKind::Options || kind == LineKind::SerialNumber;
}

// Kinds not listed are refused by the default, so a new kind can't be changed by these keys until
// it is added here. Sold and redeemed gift vouchers are refused, the store voucher is not.
bool LineKinds::takesQuantityKeys(LineKind kind) {
    switch (kind) {
    case LineKind::Article:
    case LineKind::Empties:
    case LineKind::StoreVoucher:
    case LineKind::Free:
        return true;
    default:
        return false;
    }
}
