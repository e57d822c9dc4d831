// Money: parsing any text is safe; an amount that parses prints in the money pattern and parses
// back to the same cents; printed cents parse back to themselves. Whatever is no amount (NaN,
// infinity, beyond the range) is shown as "ungültig", never as a wrapped-around number, and
// checked sums never leave the range.
#include "foundation/Money.h"
#include "FuzzSupport.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {
bool looksLikeMoney(const QString& s) {
    static const QRegularExpression pattern(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    return pattern.match(s).hasMatch();
}

bool inRange(qint64 cents) {
    return cents >= -Money::kMaxCents && cents <= Money::kMaxCents;
}

void checkPrintsBack(qint64 cents) {
    const QString text = Money::formatCents(cents);
    if (!inRange(cents)) {
        FUZZ_CHECK(text == QString::fromUtf8(Money::kInvalidText));
        return;
    }
    FUZZ_CHECK(looksLikeMoney(text));
    FUZZ_CHECK(text.startsWith(QLatin1Char('-')) == (cents < 0));
    double back = 0;
    FUZZ_CHECK(Money::parse(text, &back));
    FUZZ_CHECK(Money::toCents(back) == cents);
}

// Any double, including NaN, infinity and values far beyond a till's amounts.
void checkAnyDouble(double euros) {
    const std::optional<qint64> cents = Money::centsOf(euros);
    FUZZ_CHECK(cents.has_value() == Money::isAmount(euros));
    const qint64 clamped = Money::toCents(euros);
    FUZZ_CHECK(inRange(clamped));
    if (cents) {
        FUZZ_CHECK(inRange(*cents) && clamped == *cents);
        FUZZ_CHECK(Money::format(euros) == Money::formatCents(*cents));
    } else {
        FUZZ_CHECK(Money::format(euros) == QString::fromUtf8(Money::kInvalidText));
    }
}

// A checked sum stays in the range; when it refuses, the sum is left as it was.
void checkAdd(qint64 sum, qint64 cents) {
    if (!inRange(sum))
        sum %= Money::kMaxCents + 1;
    qint64 exact = 0;
    const bool overflows = __builtin_add_overflow(sum, cents, &exact);
    qint64 result = sum;
    const bool added = Money::addCents(&result, cents);
    FUZZ_CHECK(added == (!overflows && exact >= -Money::kMaxCents && exact <= Money::kMaxCents));
    FUZZ_CHECK(added ? result == exact : result == sum);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    double euros = 0;
    if (Money::parse(text, &euros)) {
        // Only amounts parse, and what is shown for a typed amount reads back as shown.
        FUZZ_CHECK(Money::isAmount(euros));
        const QString shown = Money::format(euros);
        FUZZ_CHECK(looksLikeMoney(shown));
        double back = 0;
        FUZZ_CHECK(Money::parse(shown, &back) && Money::format(back) == shown);
        checkPrintsBack(Money::toCents(euros));
    }
    double refused = 0;
    FUZZ_CHECK(!Money::parse(QString::fromUtf8(Money::kInvalidText), &refused));

    // The first bytes as cents and as a double, so the search also reaches values that no
    // typed text would give: any 64-bit number of cents, NaN, infinities, huge amounts.
    if (size >= sizeof(qint64)) {
        qint64 raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkPrintsBack(raw);
        checkPrintsBack(raw % (Money::kMaxCents + 1));
        double d = 0;
        std::memcpy(&d, data, sizeof d);
        checkAnyDouble(d);
        if (size >= 2 * sizeof(qint64)) {
            qint64 other = 0;
            std::memcpy(&other, data + sizeof raw, sizeof other);
            checkAdd(raw, other);
            checkAdd(raw % (Money::kMaxCents + 1), other % (Money::kMaxCents + 1));
        }
    }
    return 0;
}
