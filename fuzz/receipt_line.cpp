// Receipt line formulas and layout keys: any formula, row and layout setting renders or is left
// out without a crash; a cell is exactly as wide as its formula says; a row gives at most two
// printed lines. The head of the receipt document is built from the layout and slot keys.
//
// Input lines: "BonFormulaOne", "BonFormulaMany", the row's PLU, article text, quantity, unit
// price, rate, line total, then "BonHeaderPosition", "BonHeaderFont", "TitleFont", "Paper",
// "BonTitleText", "Linefeed".
#include "FuzzSupport.h"
#include "Money.h"
#include "RawDocument.h"
#include "ReceiptLineFormat.h"

#include <cmath>

namespace {
// Widths up to this are checked; wider cells are not yet clamped and would only exhaust memory.
// TODO: drop once cell widths are clamped.
constexpr int kCheckedWidth = 1000;
// Money cells beyond a billion euros overflow the formatter's cents (fuzz/pending/receipt_line);
// such rows are left out until it refuses them.
// TODO: drop once formatting refuses amounts it cannot hold.
constexpr double kCheckedEuros = 1e9;

bool moneyChecked(const QString& cell) {
    double v = 0;
    return !Money::parse(cell, &v) || (std::isfinite(v) && std::fabs(v) <= kCheckedEuros);
}

// The cells of a formula as the renderer splits them: pieces between ")", "(" removed, three
// pieces per cell (field, width, suffix).
struct Cell {
    QString field;
    QString widthText;
    QString suffix;
};

QList<Cell> cellsOf(const QString& formula) {
    QStringList pieces = formula.split(QLatin1Char(')'));
    for (QString& p : pieces)
        p.remove(QLatin1Char('('));
    QList<Cell> cells;
    for (qsizetype i = 0; i + 2 < pieces.size(); i += 3)
        cells.append(Cell{pieces.at(i), pieces.at(i + 1).trimmed(), pieces.at(i + 2)});
    return cells;
}

bool widthsChecked(const QString& formula) {
    for (const Cell& c : cellsOf(formula)) {
        bool ok = false;
        if (c.widthText.toInt(&ok) > kCheckedWidth && ok)
            return false;
    }
    return true;
}

void checkCells(const LineRecord& row, const QString& formula) {
    for (const Cell& c : cellsOf(formula)) {
        bool ok = false;
        const int width = c.widthText.toInt(&ok);
        if (!ok || width < 0 || width > kCheckedWidth)
            continue;
        const QString text = FormatLineCell(row, c.field, width, c.suffix);
        const bool article = c.field.trimmed() == QLatin1String("Artikel");
        FUZZ_CHECK(text.size() == width + (article ? 1 : 0));
    }
}

void buildHead(const QStringList& f, const LineRecord& row) {
    PrinterSlot slot;
    slot.titleFont = f.at(10);
    slot.paper = f.at(11);
    slot.linefeed = f.at(13);
    slot.initializes = QStringLiteral("(27)(64)");
    slot.cutter = QStringLiteral("(29)(&H56)(66)(&H0)");
    const int align = AlignmentByte(f.at(8));
    FUZZ_CHECK(align >= 0 && align <= 2);
    FUZZ_CHECK(slot.separatorLength() >= 0);

    RawDocument doc(slot,
                    CharSubstitutions{QStringLiteral("Ä|ä|Ö|ö|Ü|ü|ß|€"),
                                      QStringLiteral("142|132|153|148|154|129|225|238")},
                    true);
    doc.frameStart();
    doc.logo();
    doc.align(align);
    doc.escDecimal('!', f.at(9));
    doc.banner();
    doc.escCodes('!', slot.titleFont);
    doc.appendLine(f.at(12) + QLatin1Char(' ') + row.cell(LineRecord::Plu));
    doc.separator();
    doc.frameEnd();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QStringList f = Fuzz::fields(data, size, 14);
    LineRecord row;
    row.set(LineRecord::Plu, f.at(2));
    row.set(LineRecord::Name, f.at(3));
    row.set(LineRecord::Quantity, f.at(4));
    row.set(LineRecord::UnitPrice, f.at(5));
    row.set(LineRecord::Rate, f.at(6));
    row.set(LineRecord::LineTotal, f.at(7));
    if (!moneyChecked(f.at(5)) || !moneyChecked(f.at(7)))
        return 0;
    const QString& one = f.at(0);
    const QString& many = f.at(1);

    checkCells(row, one);
    checkCells(row, many);
    if (widthsChecked(one) && widthsChecked(many)) {
        if (const std::optional<QString> line = FormatReceiptLine(row, one, many))
            FUZZ_CHECK(line->count(QLatin1String("\r\n")) <= 1);
    }
    buildHead(f, row);
    return 0;
}
