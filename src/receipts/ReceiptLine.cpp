#include "receipts/ReceiptLine.h"

#include "foundation/Money.h"

qint64 ReceiptLine::totalCents() const {
    return Money::toCents(Money::fromCents(unitPriceCents) * quantity);
}
