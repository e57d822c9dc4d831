/*
 * Copies each layout key of section "BON" into a plain struct, as text and unconverted. The users
 * interpret the values when they print; the receipt printer, for example, turns the two positions
 * into alignment bytes.
 */
#include "printing/ReceiptLayout.h"

#include "foundation/SettingsStore.h"

ReceiptLayout ReceiptLayout::load(SettingsStore& settings) {
    auto read = [&](const char* key) {
        return settings.readConfigValue(QStringLiteral("BON"), QLatin1String(key));
    };
    ReceiptLayout l;
    l.titleText = read("BonTitleText");
    l.headerFile = read("BonHeaderFile");
    l.footerFile = read("BonFooterFile");
    l.headerPosition = read("BonHeaderPosition");
    l.footerPosition = read("BonFooterPosition");
    l.headerFont = read("BonHeaderFont");
    l.inhaltFont = read("BonInhaltFont");
    l.footerFont = read("BonFooterFont");
    l.width = read("BonWidth");
    l.formulaOne = read("BonFormulaOne");
    l.formulaMany = read("BonFormulaMany");
    return l;
}
