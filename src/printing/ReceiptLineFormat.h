#pragma once
#include "receipts/LineRecord.h"

#include <QString>
#include <optional>

// Article lines of the raw receipt, rendered by the line formulas of the receipt layout.
// A formula is a row of cells, each three groups: field text, width, suffix, for example
// "(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()". The placeholders "PLU",
// "Artikel", "Preis", "MwSt.", "Menge", "Summe" in a field stand for the row's article number,
// article text, unit price, rate, quantity and line total.

// One cell: field text plus suffix (when not blank), placeholders replaced in the order PLU,
// Artikel, Preis, MwSt., Menge, Summe (so a word like "Menge" inside an article text is
// replaced too), then fitted to the width: cut when too long, padded with blanks in front -
// except the field "Artikel", which is a blank, the text and the padding behind it.
QString FormatLineCell(const LineRecord& row, const QString& fieldText, int width,
                       const QString& suffix);

// The text of one row: "BonFormulaOne" when the quantity rounded half to even is below 2
// (a quantity of 0 prints as 7 blanks and the article text), otherwise "BonFormulaMany",
// whose cells 6 to 10 make a second line (joined by CR LF) when they are not blank.
// nullopt when the row cannot be rendered (quantity not a number, formula with too few
// pieces or a width that is not a number): the caller leaves the article line out.
std::optional<QString> FormatReceiptLine(const LineRecord& row, const QString& formulaOne,
                                         const QString& formulaMany);
