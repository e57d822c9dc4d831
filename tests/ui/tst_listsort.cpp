/*
 * Checks the natural and numeric ordering of lists and the geometry of the message box. The
 * comparison is tested pair by pair first, then through the in-place sort and the sorting proxy,
 * which have to agree on the same rows. The layout tests pass plain numbers in twips to a pure
 * calculation and compare the rectangles that come back. No widget is created, so the program runs
 * without a GUI application.
 */
#include "ui/MessageBoxLayout.h"
#include "ui/NaturalCompare.h"
#include "ui/NaturalSortProxyModel.h"
#include "ui/SortListByColumn.h"

#include <QStandardItemModel>
#include <QTest>

namespace {
// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not on its size:
// 7 gives 1 - 0 = 1, -3 gives 0 - 1 = -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// The second column holds each row's starting position, 0 for the first, so a test can see where a
// row came from after sorting. The model belongs to the parent.
QStandardItemModel* listOf(const QStringList& firstColumn, QObject* parent) {
    auto* m = new QStandardItemModel(0, 2, parent);
    int n = 0;
    for (const QString& s : firstColumn)
        m->appendRow({new QStandardItem(s), new QStandardItem(QString::number(n++))});
    return m;
}

QStringList column(const QAbstractItemModel& m, int col) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, col).data().toString();
    return out;
}
} // namespace

class TstListSort : public QObject {
    Q_OBJECT
private slots:
    void naturalCompare_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits by value") << "Kasse 9"
                                         << "Kasse 10" << -1;
        QTest::newRow("lower case first") << "kasse 10"
                                          << "Kasse 10" << -1;
        QTest::newRow("equal") << "Kasse 10"
                               << "Kasse 10" << 0;
        QTest::newRow("extension after name") << "abc.x"
                                              << "abcd" << -1;
        QTest::newRow("street numbers") << "Hauptstr. 5"
                                        << "Hauptstr. 12" << -1;
        QTest::newRow("suppliers") << "Lieferant 9"
                                   << "Lieferant 10" << -1;
        QTest::newRow("reverse") << "Lieferant 10"
                                 << "Lieferant 9" << 1;
        // Different texts can compare equal, so a result of 0 does not mean the strings are
        // identical.
        QTest::newRow("padded runs equal") << "007"
                                           << "7" << 0;
        QTest::newRow("case ignored before case") << "apfel 2"
                                                  << "Apfel 10" << -1;
        // By character code Ä would come after B.
        QTest::newRow("umlaut sorts with its letter") << "Äpfel"
                                                      << "Birnen" << -1;
        // The digit run meets a letter here, not another run, so no values are compared and the
        // digit sorts first.
        QTest::newRow("runs at other positions stay") << "a1b"
                                                      << "ab2" << -1;
        // The last dot stands before the slash and so belongs to the folder; the runs 2 and 10 are
        // still compared by value.
        QTest::newRow("folder dot is no extension") << "v1.2/datei"
                                                    << "v1.10/datei" << -1;
        QTest::newRow("file names") << "bon2.txt"
                                    << "bon10.txt" << -1;
        QTest::newRow("empty first") << ""
                                     << "a" << -1;
        QTest::newRow("both empty") << ""
                                    << "" << 0;
    }
    void naturalCompare() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QCOMPARE(sign(NaturalCompare(a, b)), expected);
        // Swapping the arguments must flip the sign, or a sort could give different orders for the
        // same rows.
        QCOMPARE(sign(NaturalCompare(b, a)), -expected);
    }

    void sortNatural() {
        QStandardItemModel* m =
            listOf({"Lieferant 10", "lieferant 2", "Lieferant 9", "Lieferant 2", "Getränke"}, this);
        SortListByColumn(*m, 0, Qt::AscendingOrder, ListSort::Natural);
        QCOMPARE(column(*m, 0), (QStringList{"Getränke", "lieferant 2", "Lieferant 2",
                                             "Lieferant 9", "Lieferant 10"}));
        // Whole rows move: the second column went along.
        QCOMPARE(column(*m, 1), (QStringList{"4", "1", "3", "2", "0"}));
        // The exact reverse, including the pair that differs only in case.
        SortListByColumn(*m, 0, Qt::DescendingOrder, ListSort::Natural);
        QCOMPARE(column(*m, 0), (QStringList{"Lieferant 10", "Lieferant 9", "Lieferant 2",
                                             "lieferant 2", "Getränke"}));
    }

    void sortNumeric() {
        // As numbers these are 1234.5, 99, -0.25 and 12.5. The empty text starts behind "abc" and
        // ends before it, so texts that are no number are ordered too and not just left as they
        // came.
        QStandardItemModel* m = listOf({"1.234,50", "99", "-0,25", "abc", "12.5", ""}, this);
        SortListByColumn(*m, 0, Qt::AscendingOrder, ListSort::Numeric);
        // German number texts read the German way, others as plain decimals; texts that are no
        // number at the end.
        QCOMPARE(column(*m, 0), (QStringList{"-0,25", "12.5", "99", "1.234,50", "", "abc"}));
        double v = 0;
        // A dot followed by a group of three digits separates thousands, while the one in "12.5"
        // cannot and is a decimal point. Any trailing text, such as a currency, makes the whole
        // text no number.
        QVERIFY(ListSort::parseNumber("1.234", &v));
        QCOMPARE(v, 1234.0);
        QVERIFY(ListSort::parseNumber("12.5", &v));
        QCOMPARE(v, 12.5);
        QVERIFY(ListSort::parseNumber("3,10", &v));
        QCOMPARE(v, 3.1);
        QVERIFY(!ListSort::parseNumber("3,10 EUR", &v));
    }

    void sortBySecondColumnAndProxy() {
        QStandardItemModel* m = listOf({"b", "a", "c"}, this);
        m->setItem(0, 1, new QStandardItem("Lieferant 10"));
        m->setItem(1, 1, new QStandardItem("Lieferant 9"));
        m->setItem(2, 1, new QStandardItem("Lieferant 9a"));
        NaturalSortProxyModel proxy;
        proxy.setSourceModel(m);
        // The proxy is checked first, while the model is still in its original order b, a, c; the
        // call after it rearranges the model itself. "Lieferant 9a" falls between 9 and 10.
        proxy.sort(1, Qt::AscendingOrder);
        QCOMPARE(column(proxy, 0), (QStringList{"a", "c", "b"}));
        SortListByColumn(*m, 1, Qt::AscendingOrder, ListSort::Natural);
        QCOMPARE(column(*m, 0), (QStringList{"a", "c", "b"}));
        // Out-of-range columns leave the list alone.
        SortListByColumn(*m, 5, Qt::AscendingOrder, ListSort::Natural);
        QCOMPARE(column(*m, 0), (QStringList{"a", "c", "b"}));
    }

    void messageBoxLayout_data() {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("screenWidth");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("labelHeight");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("rowsTop");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("firstLeft");
        // 6615 twips wide as designed; 1024 pixels = 15360 twips, 1280 = 19200.
        QTest::newRow("one button")
            << 1 << 19200 << false << 1935 << 1 << 2655 << 6615 << (6615 - 1815) / 2 - 30;
        QTest::newRow("two buttons") << 2 << 19200 << true << 1935 << 1 << 2655 << 6615
                                     << (6615 - (2 * 2055 - 240)) / 2 - 30;
        // Four buttons take 7980. The window grows to 9780, and (9780 - 7980) / 2 - 30 = 870.
        QTest::newRow("four fit on a wide screen")
            << 4 << 19200 << false << 1935 << 1 << 2655 << 8700 + 1080 << 870;
        // Three buttons take 5925 in a window of 7845, which puts the first at 930. The row wraps
        // although a window of 9780 is narrower than the screen's 15360, so the limit lies below
        // the full screen width.
        QTest::newRow("fourth wraps on a narrow screen")
            << 4 << 15360 << false << 1935 << 2 << 2655 << 6765 + 1080 << 930;
        // 600 + 720 = 1320 would be too high up beside an icon, so 1800 is the least; the next row
        // shows the 1320 without one.
        QTest::newRow("small label, icon keeps 1800")
            << 1 << 19200 << true << 600 << 1 << 1800 << 6615 << 2370;
        QTest::newRow("small label, no icon")
            << 1 << 19200 << false << 600 << 1 << 1320 << 6615 << 2370;
    }
    void messageBoxLayout() {
        QFETCH(int, buttons);
        QFETCH(int, screenWidth);
        QFETCH(bool, icon);
        QFETCH(int, labelHeight);
        MessageBoxLayout::Input in;
        in.buttonCount = buttons;
        in.screenWidth = screenWidth;
        in.icon = icon;
        in.labelHeight = labelHeight;
        const MessageBoxLayout::Result r = MessageBoxLayout::compute(in);
        QTEST(r.rowCount, "rows");
        QTEST(r.rowsTop, "rowsTop");
        QTEST(r.windowWidth, "windowWidth");
        QTEST(r.buttons.first().x(), "firstLeft");
        QCOMPARE(r.buttons.size(), buttons);
        QCOMPARE(r.label.width(), r.windowWidth - 2 * MessageBoxLayout::kLabelLeft);
        // bottom() is the last line inside the button, hence the + 1 to reach its edge.
        QCOMPARE(r.windowHeight, r.buttons.last().bottom() + 1 + MessageBoxLayout::kBottomMargin);
        // Every row is centred: equal room left and right (up to the 30 twips shift).
        for (int row = 0; row < r.rowCount; ++row) {
            int left = INT_MAX, right = 0;
            for (int i = 0; i < buttons; ++i) {
                if (r.rowOfButton[i] != row)
                    continue;
                left = qMin(left, r.buttons[i].x());
                right = qMax(right, r.buttons[i].x() + r.buttons[i].width());
            }
            // The shift makes the left gap 30 smaller and the right one 30 larger, which the 60
            // evens out. One button: 2370 - 2430 + 60 = 0. Two buttons: 1342 - 1403 + 60 = -1,
            // from halving an odd number, which the tolerance allows.
            QVERIFY(qAbs(left - (r.windowWidth - right) + 60) <= 2);
        }
    }

    void fourButtonsWrapIntoCentredRows() {
        MessageBoxLayout::Input in;
        // The label height is not set, so the Input's default has to lead to the same row top of
        // 2655.
        in.buttonCount = 4;
        in.screenWidth = 15360;
        const MessageBoxLayout::Result r = MessageBoxLayout::compute(in);
        QCOMPARE(r.rowOfButton, (QList<int>{0, 0, 0, 1}));
        // The second row starts 240 twips under the first.
        QCOMPARE(r.buttons[3].y(), 2655 + 885 + 240);
        // A single button in the second row is centred by itself: (7845 - 1815) / 2 - 30 = 2985.
        QCOMPARE(r.buttons[3].x(), (r.windowWidth - 1815) / 2 - 30);
        QCOMPARE(r.buttons[1].x() - r.buttons[0].x(), 1815 + 240);
    }

    void defaultButtonClamped() {
        // Buttons are numbered from 1. Too small a number becomes 1, too large a one the last
        // button, and with no buttons at all the result is still 1.
        QCOMPARE(MessageBoxLayout::clampDefault(0, 2), 1);
        QCOMPARE(MessageBoxLayout::clampDefault(5, 2), 2);
        QCOMPARE(MessageBoxLayout::clampDefault(2, 3), 2);
        QCOMPARE(MessageBoxLayout::clampDefault(1, 0), 1);
    }
};

QTEST_GUILESS_MAIN(TstListSort)
#include "tst_listsort.moc"
