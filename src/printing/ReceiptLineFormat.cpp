#include "printing/ReceiptLineFormat.h"

#include "foundation/Money.h"
#include "printing/LineWidth.h"

#include <QStringList>
#include <algorithm>

namespace {
// A money cell as printed: the value in the money pattern, or the text as it is when it is
// not a number ("" stays "").
QString moneyText(const QString& cell) {
    double v = 0;
    if (Money::parse(cell, &v))
        return Money::format(v);
    return cell;
}

// Pieces of a formula: split at ")" with every "(" removed. The piece after the last ")"
// counts as well (it is normally empty), as it always has.
QStringList formulaPieces(const QString& formula) {
    QStringList pieces = formula.split(QLatin1Char(')'));
    for (QString& p : pieces)
        p.remove(QLatin1Char('('));
    return pieces;
}

// Cells first..last (1-based) of a formula, concatenated; nullopt on a short formula or a
// width that is not a whole number.
std::optional<QString> renderCells(const LineRecord& row, const QStringList& pieces, int first,
                                   int last) {
    QString out;
    for (int cell = first; cell <= last; ++cell) {
        const int base = (cell - 1) * 3;
        if (base + 2 >= pieces.size())
            return std::nullopt;
        // A blank width counts as 0; a width beyond what any printer can take is clamped.
        const int width = LineWidth::fromSetting(pieces.at(base + 1), -1);
        if (width < 0 && !pieces.at(base + 1).trimmed().isEmpty())
            return std::nullopt;
        out += FormatLineCell(row, pieces.at(base), std::max(width, 0), pieces.at(base + 2));
    }
    return out;
}
} // namespace

QString FormatLineCell(const LineRecord& row, const QString& fieldText, int width,
                       const QString& suffix) {
    QString text = fieldText;
    if (!suffix.trimmed().isEmpty())
        text += suffix;
    text.replace(QLatin1String("PLU"), row.cell(LineRecord::Plu));
    text.replace(QLatin1String("Artikel"), row.cell(LineRecord::Name));
    text.replace(QLatin1String("Preis"), moneyText(row.cell(LineRecord::UnitPrice)));
    text.replace(QLatin1String("MwSt."), row.cell(LineRecord::Rate));
    text.replace(QLatin1String("Menge"), row.cell(LineRecord::Quantity));
    text.replace(QLatin1String("Summe"), moneyText(row.cell(LineRecord::LineTotal)));
    width = LineWidth::clamp(width);
    qsizetype pad = 0;
    if (text.size() < width)
        pad = width - text.size();
    else
        text.truncate(width);
    if (fieldText.trimmed() == QLatin1String("Artikel"))
        return QLatin1Char(' ') + text + QString(pad, QLatin1Char(' '));
    return QString(pad, QLatin1Char(' ')) + text;
}

std::optional<QString> FormatReceiptLine(const LineRecord& row, const QString& formulaOne,
                                         const QString& formulaMany) {
    double quantity = 0;
    if (!Money::parse(row.cell(LineRecord::Quantity), &quantity))
        return std::nullopt;
    if (Money::roundHalfEven(quantity, 0) < 2) {
        if (quantity == 0)
            return QString(7, QLatin1Char(' ')) + row.cell(LineRecord::Name);
        return renderCells(row, formulaPieces(formulaOne), 1, 5);
    }
    const QStringList pieces = formulaPieces(formulaMany);
    const std::optional<QString> a = renderCells(row, pieces, 1, 5);
    const std::optional<QString> b = renderCells(row, pieces, 6, 10);
    if (!a || !b)
        return std::nullopt;
    if (b->trimmed().isEmpty())
        return *a;
    return *a + QStringLiteral("\r\n") + *b;
}
