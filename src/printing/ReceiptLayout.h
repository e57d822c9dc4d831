#pragma once
#include <QString>

class SettingsStore;

// The layout keys of the raw receipt, section "BON" of config.ini, as stored. Read anew at
// every print. The header and footer texts live in the files the keys name (ReadTextFile).
struct ReceiptLayout {
    QString titleText;      // "BonTitleText", printed before the receipt number
    QString headerFile;     // "BonHeaderFile", relative to the program folder
    QString footerFile;     // "BonFooterFile"
    QString headerPosition; // "BonHeaderPosition": "0" left, "1" right, "2" centre
    QString footerPosition; // "BonFooterPosition"
    QString headerFont;     // "BonHeaderFont": decimal print-mode byte before the header
    QString inhaltFont;     // "BonInhaltFont": before the article lines
    QString footerFont;     // "BonFooterFont": before the footer
    QString width;          // "BonWidth": separators of the voucher copy only
    QString formulaOne;     // "BonFormulaOne": rows whose quantity rounds to less than 2
    QString formulaMany;    // "BonFormulaMany": the other rows, up to two lines

    static ReceiptLayout load(SettingsStore& settings);
};
