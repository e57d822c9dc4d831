/*
 * Multiplies a line's unit price by its quantity, unchecked or checked.
 */
#include "receipts/ReceiptLine.h"

#include "foundation/Money.h"

#include <cmath>

qint64 ReceiptLine::totalCents() const {
    return Money::toCents(Money::fromCents(unitPriceCents) * quantity);
}

std::optional<qint64> ReceiptLine::checkedTotalCents() const {
    // Tested first: an unpriced line yields 0 even with an infinite quantity.
    if (!priced)
        return qint64(0);
    if (!amountsValid || !std::isfinite(quantity))
        return std::nullopt;
    return Money::centsOf(Money::fromCents(unitPriceCents) * quantity);
}
