#pragma once
#include "receipts/TaxRateStore.h"

#include <QList>
#include <optional>

class QComboBox;

// Fills a tax list: the rate text of every rate given (keys 1 to 5 in key order, see
// TaxRateStore::selectableRates) with its key (UST_SCHLUESSEL) as the entry's data, then
// selects the last entry of `rate`, or the first when rate is missing or matches none.
void FillTaxCombo(QComboBox* box, const QList<TaxRate>& rates, std::optional<double> rate);
