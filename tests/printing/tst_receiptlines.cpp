/*
 * Checks how one receipt row is turned into printed text by a formula from the settings. A formula
 * is a run of bracketed groups, read in threes as field, width and suffix, with five such cells to
 * a line. FormatReceiptLine picks one of two formulas by the rounded quantity and gives no value
 * when the row cannot be built. FormatLineCell builds a single cell and is also tested alone. The
 * rows come from receiptRow, called with article, quantity, price and sum.
 */
#include "ReceiptTestRow.h"
#include "printing/ReceiptLineFormat.h"

#include <QTest>

namespace {
// The fifth cell is empty but must be written out: the formula needs its 15 groups, and a shorter
// one is refused.
const QString kOne = QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()");
const QString kMany = QStringLiteral("(Menge)(3)(x)(Artikel)(24)()(Preis)(7)()(Summe)(7)()()()()"
                                     "()()()()()()()()()()()()()()()");
// Formulas that show which one was taken: "1:" for one, "n:" plus a second line for many.
const QString kEmptyCells = QStringLiteral("()()()()()()()()()()()()");
// The two formulas print different texts, so the output alone tells which was used. The second has
// 30 groups, which makes two lines of five cells.
const QString kMarkOne = QStringLiteral("(1:)(2)()") + kEmptyCells;
const QString kMarkMany =
    QStringLiteral("(n:)(2)()") + kEmptyCells + QStringLiteral("(Summe)(6)()") + kEmptyCells;

} // namespace

class TstReceiptLines : public QObject {
    Q_OBJECT
private slots:
    void defaultFormula_data() {
        QTest::addColumn<LineRecord>("line");
        QTest::addColumn<QString>("expected");
        // The widths add up to 3 + 24 + 7 + 7 = 41, and the article cell is one wider because of
        // its leading blank, which makes 42. The suffix x counts within the width of 3.
        QTest::newRow("quantity 1: 42 characters")
            << receiptRow("Pfand 0,25", "1", "0,25", "0,25")
            << QString(" 1x Pfand 0,25" + QString(14, ' ') + "   0,25   0,25");
        // The second line of the many formula has only empty cells, so no line break is added for
        // it.
        QTest::newRow("quantity 4 uses the many formula, one line")
            << receiptRow("Kasten 3,10", "4", "3,10", "12,40")
            << QString(" 4x Kasten 3,10" + QString(13, ' ') + "   3,10  12,40");
        // A quantity of 0 gives the article text alone, behind seven blanks, with no quantity,
        // prices or padding on the right.
        QTest::newRow("quantity 0")
            << receiptRow("Pfand 0,25", "0", "0,25", "0,00") << QString("       Pfand 0,25");
        QTest::newRow("price in the money pattern")
            << receiptRow("Flasche", "1", "0,5", "0,5")
            << QString(" 1x Flasche" + QString(17, ' ') + "   0,50   0,50");
        QTest::newRow("article text cut at 24")
            << receiptRow("Mehrwegkasten Mineralwasser", "1", "3,10", "3,10")
            << QString(" 1x Mehrwegkasten Mineralwas   3,10   3,10");
        // The words are replaced inside the article text too (it is inserted first); "PLU"
        // is replaced before the article text goes in, so it stays.
        QTest::newRow("placeholder words in the article text")
            << receiptRow("Menge Preis Summe MwSt.", "1", "0,25", "0,25")
            << QString(" 1x 1 0,25 0,25 19" + QString(10, ' ') + "   0,25   0,25");
        QTest::newRow("PLU in the article text stays")
            << receiptRow("PLU Kiste", "1", "1,50", "1,50")
            << QString(" 1x PLU Kiste" + QString(15, ' ') + "   1,50   1,50");
    }
    void defaultFormula() {
        QFETCH(LineRecord, line);
        QFETCH(QString, expected);
        const auto text = FormatReceiptLine(line, kOne, kMany);
        QVERIFY(text.has_value());
        QCOMPARE(*text, expected);
        // The line for quantity 0 does not fill the columns, so the length is checked only for the
        // others.
        if (line.cell(LineRecord::Quantity) != QLatin1String("0"))
            QCOMPARE(text->size(), 42);
    }

    // Halves round to the even number: 1,5 and 2,5 both become 2 and take the many formula, while
    // 0,5 becomes 0 and takes the one for single items. In the many result the sum 0,75 is padded
    // to its width of 6 on the second line.
    void formulaChoice_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1,5 rounds to 2: many") << "1,5" << QString("n:\r\n  0,75");
        QTest::newRow("0,5 rounds to 0: one") << "0,5" << QString("1:");
        QTest::newRow("2,5 rounds to 2: many") << "2,5" << QString("n:\r\n  0,75");
        QTest::newRow("1 one") << "1" << QString("1:");
    }
    void formulaChoice() {
        QFETCH(QString, quantity);
        QFETCH(QString, expected);
        const auto text =
            FormatReceiptLine(receiptRow("X", quantity, "0,50", "0,75"), kMarkOne, kMarkMany);
        QVERIFY(text.has_value());
        QCOMPARE(*text, expected);
    }

    // A width from the settings never builds more than 500 characters per cell, however large
    // it is written (300,000,000 once made a 300 MB print job after the receipt was booked).
    void hugeWidthsAreClamped_data() {
        QTest::addColumn<QString>("width");
        QTest::newRow("300000000") << "300000000";
        // This number does not fit an int, yet it must be held at 500 like the others and not be
        // refused as "drei" is below.
        QTest::newRow("beyond int") << "99999999999999999999";
        QTest::newRow("501") << "501";
    }
    void hugeWidthsAreClamped() {
        QFETCH(QString, width);
        const QString formula =
            "(Menge)(" + width + ")()(Artikel)(" + width + ")()()()()()()()()()()";
        const auto one = FormatReceiptLine(receiptRow("X", "1", "0,50", "0,50"), formula, formula);
        QVERIFY(one.has_value());
        // The quantity cell has 500 characters, and the article cell has 500 plus its leading
        // blank.
        QCOMPARE(one->size(), 500 + 1 + 500);
        QCOMPARE(
            FormatLineCell(receiptRow("X", "1", "0,50", "0,50"), "Menge", 300000000, "").size(),
            500);
    }

    // Each row has one fault, in the formula or in the quantity, and must give no value instead of
    // a half-built line.
    void unrenderableRows_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("one");
        QTest::newRow("short formula") << "1"
                                       << "(Menge)(3)(x)(Artikel)(24)()";
        QTest::newRow("width not a number") << "1"
                                            << "(Menge)(drei)(x)()()()()()()()()()()()()";
        QTest::newRow("quantity not a number") << "viel" << kOne;
    }
    void unrenderableRows() {
        QFETCH(QString, quantity);
        QFETCH(QString, one);
        QVERIFY(
            !FormatReceiptLine(receiptRow("X", quantity, "0,25", "0,25"), one, kMany).has_value());
    }

    // All rows use the same article: Kiste, quantity 2, price 1,50 and sum 3,00.
    void cell_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right-aligned with suffix") << "Menge" << 4 << "x"
                                                   << "  2x";
        // A suffix of blanks counts as none. If it were added, the 2 would move one place to the
        // left.
        QTest::newRow("blank suffix not added") << "Menge" << 3 << " "
                                                << "  2";
        // The article is the exception to right alignment: width 6 gives a blank, then Kiste
        // filled up to 6, so 7 characters in all.
        QTest::newRow("article left, one wider") << "Artikel" << 6 << ""
                                                 << " Kiste ";
        // Only the field word is replaced, and the text around it stays: "à Preis" becomes "à
        // 1,50", which is then padded from 6 to 8 characters.
        QTest::newRow("other text kept") << "à Preis" << 8 << ""
                                         << "  à 1,50";
        QTest::newRow("PLU and rate") << "PLU/MwSt." << 6 << ""
                                      << " LG/19";
        QTest::newRow("empty cell") << "" << 0 << ""
                                    << "";
        // Cutting keeps the left part, so the sum 3,00 at width 2 prints as "3,". A column that is
        // too narrow loses digits without any sign of it.
        QTest::newRow("too long is cut") << "Summe" << 2 << ""
                                         << "3,";
    }
    void cell() {
        QFETCH(QString, field);
        QFETCH(int, width);
        QFETCH(QString, suffix);
        QFETCH(QString, expected);
        QCOMPARE(FormatLineCell(receiptRow("Kiste", "2", "1,50", "3,00"), field, width, suffix),
                 expected);
    }
};

QTEST_GUILESS_MAIN(TstReceiptLines)
#include "tst_receiptlines.moc"
