#pragma once
#include <QString>
#include <QStringList>

// What a receipt line is, by its kind code (tpPLU / PLU). Every rule that depends on the kind
// of a line asks this enum, so the codes are spelt out in one place only.
enum class LineKind {
    Article,          // an article ID, or no code at all
    Empties,          // "LG": empties taken back, the unit price is the deposit value
    Deposit,          // "PF": deposit of the article line above (shown only)
    DepositDiscount,  // "PFA"
    ArticleDiscount,  // "ART", linked to its article line by tpRabattID
    CustomerDiscount, // "KRT"
    SubtotalDiscount, // "ZWRT"
    CancellationSto,  // "STO": cancellation lines
    CancellationStr,  // "STR"
    CancellationStof, // "STOF"
    VoucherSold,      // "GS": gift voucher sold; tpEAN holds its code
    VoucherRedeemed,  // "GSA": gift voucher redeemed; tpEAN holds its code
    StoreVoucher,     // "SGS": voucher line that the takings leave out like "GS"
    Free,             // "FREE"
    Options,          // "OPT": options of the article line above (shown only)
    SerialNumber,     // "SNr": serial number of the article line above (shown only)
};

namespace LineKinds {
// The kind of a code: the codes above exactly as written; anything else is an article.
LineKind kindOf(const QString& code);
// The code of a kind; "" for Article (an article line carries its article ID instead).
QString codeOf(LineKind kind);

// The codes that kindOf() knows: every kind but Article, once each.
QStringList codes();

// Gift voucher lines ("GS", "GSA", "SGS"): they take no part in the takings.
bool isVoucher(LineKind kind);
// Gift voucher lines whose tpEAN names a voucher that deleting or cancelling re-books.
bool isGiftVoucher(LineKind kind);
// Discount lines ("ART", "KRT", "ZWRT"): in the amounts, never counted as items.
bool isDiscount(LineKind kind);
// Rows that are only shown under their line ("OPT", "SNr"); they are never booked.
bool isDisplayOnly(LineKind kind);
// Lines whose quantity the plus and minus keys may change.
bool takesQuantityKeys(LineKind kind);
} // namespace LineKinds
