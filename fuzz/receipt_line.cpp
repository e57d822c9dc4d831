// Receipt line formulas and layout keys: any formula, row and layout setting renders or is left
// out without a crash; a cell is exactly as wide as its formula says, widths clamped to what a
// printer can take; a row gives at most two printed lines. A money cell that holds an amount
// prints it so that it reads back. The head of the receipt document is built from the layout
// and slot keys: text from data reaches the printer without control bytes, and a title font
// that gives no bytes sends no ESC "!" that would take the next text byte as its parameter.
//
// Input lines: "BonFormulaOne", "BonFormulaMany", the row's PLU, article text, quantity, unit
// price, rate, line total, then "BonHeaderPosition", "BonHeaderFont", "TitleFont", "Paper",
// "BonTitleText", "Linefeed".
#include "FuzzSupport.h"
#include "foundation/Money.h"
#include "printing/LineWidth.h"
#include "printing/RawDocument.h"
#include "printing/ReceiptLineFormat.h"

#include <climits>
#include <optional>

namespace {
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

// The width of a cell as the renderer reads it: blank is 0, digits are clamped; nullopt for
// anything else (the row is then left out).
std::optional<int> widthOf(const Cell& c) {
    if (c.widthText.isEmpty())
        return 0;
    const int width = LineWidth::fromSetting(c.widthText, -1);
    if (width < 0)
        return std::nullopt;
    return width;
}

void checkCells(const LineRecord& row, const QString& formula) {
    for (const Cell& c : cellsOf(formula)) {
        const bool article = c.field.trimmed() == QLatin1String("Artikel");
        if (const std::optional<int> width = widthOf(c)) {
            FUZZ_CHECK(*width >= 0 && *width <= LineWidth::kMax);
            const QString text = FormatLineCell(row, c.field, *width, c.suffix);
            FUZZ_CHECK(text.size() == *width + (article ? 1 : 0));
        }
        // Any int handed in directly is clamped the same way.
        bool ok = false;
        const qint64 raw = c.widthText.toLongLong(&ok);
        if (ok && raw >= INT_MIN && raw <= INT_MAX) {
            const QString text = FormatLineCell(row, c.field, int(raw), c.suffix);
            FUZZ_CHECK(text.size() == LineWidth::clamp(raw) + (article ? 1 : 0));
        }
    }
}

// A money cell with an amount prints it in full where there is room, and it reads back to
// the same cents (text that is no amount is printed as typed).
void checkMoneyCell(const LineRecord& row, LineRecord::Cell column, const char* placeholder) {
    double v = 0;
    if (!Money::parse(row.cell(column), &v))
        return;
    const QString shown = FormatLineCell(row, QLatin1String(placeholder), LineWidth::kMax, {});
    double back = 0;
    FUZZ_CHECK(Money::parse(shown.trimmed(), &back));
    FUZZ_CHECK(Money::toCents(back) == Money::toCents(v));
}

// The bytes one step adds to the document.
template <typename Step> QByteArray added(RawDocument& doc, Step step) {
    const qsizetype before = doc.bytes().size();
    step();
    return doc.bytes().mid(before);
}

// Text from data carries no control bytes but line ends; printer commands come only from code
// strings. (The substitution codes used here are no control bytes either.)
void checkNoControlBytes(const QByteArray& text) {
    for (char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        FUZZ_CHECK((b >= 0x20 && b != 0x7F) || b == '\r' || b == '\n');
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
    FUZZ_CHECK(slot.separatorLength() >= 0 && slot.separatorLength() <= LineWidth::kMax);

    RawDocument doc(slot,
                    CharSubstitutions{QStringLiteral("Ä|ä|Ö|ö|Ü|ü|ß|€"),
                                      QStringLiteral("142|132|153|148|154|129|225|238")},
                    true);
    doc.frameStart();
    doc.logo();
    doc.align(align);
    const QByteArray font = added(doc, [&] { doc.escDecimal('!', f.at(9)); });
    FUZZ_CHECK(font.isEmpty() || (font.size() == 3 && font.startsWith("\x1B!")));
    doc.banner();
    const QByteArray title = added(doc, [&] { doc.escCodes('!', slot.titleFont); });
    FUZZ_CHECK(title.isEmpty() || (title.size() >= 3 && title.startsWith("\x1B!")));
    const QByteArray line = added(
        doc, [&] { doc.appendLine(f.at(12) + QLatin1Char(' ') + row.cell(LineRecord::Plu)); });
    FUZZ_CHECK(line.endsWith(doc.linefeed()));
    checkNoControlBytes(line.chopped(doc.linefeed().size()));
    const QByteArray separator = added(doc, [&] { doc.separator(); });
    FUZZ_CHECK(separator == QByteArray(doc.separatorLength(), '-') + doc.linefeed());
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
    const QString& one = f.at(0);
    const QString& many = f.at(1);

    checkCells(row, one);
    checkCells(row, many);
    checkMoneyCell(row, LineRecord::UnitPrice, "Preis");
    checkMoneyCell(row, LineRecord::LineTotal, "Summe");
    if (const std::optional<QString> line = FormatReceiptLine(row, one, many)) {
        FUZZ_CHECK(line->count(QLatin1String("\r\n")) <= 1);
        // Ten cells at most, each no wider than a clamped width (and the blank before an
        // article text); a quantity of 0 gives 7 blanks and the article text.
        FUZZ_CHECK(line->size() <= 2 + 10 * (LineWidth::kMax + 1) ||
                   *line == QString(7, QLatin1Char(' ')) + row.cell(LineRecord::Name));
    }
    buildHead(f, row);
    return 0;
}
