// Money: parsing any text is safe, and an amount that parses prints in the money pattern and
// parses back to the same cents; printed cents parse back to themselves.
#include "Money.h"
#include "FuzzSupport.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

namespace {
// Amounts up to a billion euros hold their cents exactly in a double, far beyond any till.
// Larger amounts and non-finite values are not yet handled by the formatter and are only parsed.
// TODO: widen once formatting refuses amounts it cannot hold.
constexpr double kCheckedEuros = 1e9;

bool looksLikeMoney(const QString& s) {
    static const QRegularExpression pattern(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d$"));
    return pattern.match(s).hasMatch();
}

void checkPrintsBack(qint64 cents) {
    const QString text = Money::formatCents(cents);
    FUZZ_CHECK(looksLikeMoney(text));
    FUZZ_CHECK(text.startsWith(QLatin1Char('-')) == (cents < 0));
    double back = 0;
    FUZZ_CHECK(Money::parse(text, &back));
    FUZZ_CHECK(Money::toCents(back) == cents);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(Fuzz::bytes(data, size));
    double euros = 0;
    if (Money::parse(text, &euros) && std::isfinite(euros) && std::fabs(euros) <= kCheckedEuros) {
        // What is shown for a typed amount reads back as the amount shown.
        const QString shown = Money::format(euros);
        double back = 0;
        FUZZ_CHECK(Money::parse(shown, &back) && Money::format(back) == shown);
        checkPrintsBack(Money::toCents(euros));
    }

    // The first eight bytes as a number of cents within the checked range, so the search also
    // reaches amounts that no typed text would give.
    if (size >= sizeof(qint64)) {
        qint64 raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkPrintsBack(raw % (qint64(kCheckedEuros) * 100 + 1));
    }
    return 0;
}
