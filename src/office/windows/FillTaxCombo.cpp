/*
 * Rebuilds a tax list with its signals blocked, so that refilling and preselecting do not look
 * like a user's choice.
 */
#include "office/windows/FillTaxCombo.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillTaxCombo(QComboBox* box, const QList<TaxRate>& rates, std::optional<double> rate) {
    const QSignalBlocker quiet(box);
    box->clear();
    for (const TaxRate& r : rates)
        box->addItem(r.text(), r.key);
    if (!rates.isEmpty())
        box->setCurrentIndex(TaxRateStore::selectIndex(rates, rate));
}
