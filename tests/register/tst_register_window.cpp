/*
 * Drives the register window as a cashier does, by pressing its buttons and typing into its code
 * field, and checks the display, the receipt lines, the database and the files that result. Input
 * gathers in the entry display until a deposit button or the plus key uses it up; the receipt
 * lines then give the total. Most tests work through the Till helper on a fresh TestHome, whose
 * prompts record the questions asked and supply the answers. The layout is also computed without a
 * window, and the last tests close the register and look at the rotating database copy.
 */
#include "RegisterTill.h"
#include "StoredReceipts.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "register/LineListModel.h"
#include "register/ReceiptInProgress.h"
#include "register/windows/RegisterWindow.h"
#include "register/windows/RegisterWiring.h"
#include "register/windows/XReportPanel.h"
#include "signon/SignOn.h"
#include "signon/windows/AppNavigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {
// Button positions count from 0, so position 2 is the third kind. The totals expected in the tests
// rest on these prices, for example 12 x 0,25 = 3,00.
constexpr int kEinweg025Button = 2; // first-start kinds in ID order: 0,08 0,15 0,25 1,50 3,10
constexpr int kMehrweg008Button = 0;
constexpr int kKasten310Button = 4;

// Fixes the size at 800 x 600 so that results do not depend on the screen of the machine. Operator
// 2 is the default because this operator has the quantity keys and the office button.
struct Till : RegisterTill {
    explicit Till(TestHome& t, const QString& op = "2") : RegisterTill(t, op, {800, 600}) {}
};

} // namespace

// Settings and rights are changed before the register under test is built, so that the window
// starts out with them.
class TstRegisterWindow : public QObject {
    Q_OBJECT
private slots:
    // A number counts as a quantity only once X has been pressed: "12" without it books a single
    // piece, and so does X without a number.
    void keypadQuantities_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("total");
        QTest::newRow("12x then 0,25") << QStringList{"1", "2", "X"} << "12"
                                       << "3,00";
        QTest::newRow("12 without x") << QStringList{"1", "2"} << "1"
                                      << "0,25";
        QTest::newRow("x alone") << QStringList{"X"} << "1"
                                 << "0,25";
        // A half is rounded to the even neighbour: 2,5 becomes 2 here and 3,5 becomes 4 in the
        // next row. Rounding halves up would give 3 and 0,75 in this row.
        QTest::newRow("2,5x") << QStringList{"2", "00", "5", "X"} << "2"
                              << "0,50";
        QTest::newRow("3,5x") << QStringList{"3", "00", "5", "X"} << "4"
                              << "1,00";
    }
    void keypadQuantities() {
        QFETCH(QStringList, keys);
        QFETCH(QString, quantity);
        QFETCH(QString, total);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        QCOMPARE(till.button("cmdKey00")->text(), QString(",")); // "KommaEingabe" = 1
        // The entry "00" in a row presses cmdKey00, which types the decimal comma as checked
        // above.
        till.keys(keys);
        QVERIFY(!till.display().isEmpty());
        till.deposit(kEinweg025Button);
        QCOMPARE(till.receipt().lines().size(), 1);
        QCOMPARE(till.quantity(0), quantity);
        QCOMPARE(till.total(), total);
        // The deposit button uses up the entry; a quantity left standing would also apply to the
        // next button.
        QVERIFY(till.display().isEmpty());
    }

    void xTwiceEmptiesAndFocusStaysInCodeField() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        // QApplication::focusWidget() returns null while no window of the application is active,
        // so the focus checks below need this.
        QApplication::setActiveWindow(till.window.get());
        auto* code = till.window->findChild<QLineEdit*>("txtCode");
        QVERIFY(code);
        // The first X completes the quantity to "4x"; a second X throws it away, which gives the
        // cashier a way to correct a wrong number.
        till.keys({"4", "X"});
        QCOMPARE(till.display(), QString("4x"));
        till.press("cmdKeyX");
        QCOMPARE(till.display(), QString());
        till.deposit(kMehrweg008Button);
        // Clicking a deposit button must not keep the focus, or the next scan would go to the
        // button instead of the code field.
        QCOMPARE(QApplication::focusWidget(), code);
        // Typed input goes through the code field into the entry display.
        QTest::keyClicks(code, "7x");
        QCOMPARE(till.display(), QString("7x"));
        // The characters move on into the display and do not stay in the field, where they would
        // mix with the next input.
        QVERIFY(code->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), code);
    }

    // Enter in the code field (a scanner sends it after every code): a keyed quantity stays
    // for its deposit button; anything else is not left behind to count 1 on the next button
    // without a word; a voucher of this shop opens its receipt in the history.
    void enterAfterInput_data() {
        // Each row gives what is typed before Enter and what must be left afterwards in the
        // display, the prompts, the next deposit line and the history window.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("display");  // after Enter
        QTest::addColumn<QString>("told");     // fragment of the message, "" = none
        QTest::addColumn<QString>("quantity"); // of the next deposit line
        QTest::addColumn<bool>("history");
        QTest::newRow("quantity 12x") << "12x"
                                      << "12x"
                                      << ""
                                      << "12" << false;
        QTest::newRow("plus key entry") << "+2"
                                        << "+2"
                                        << ""
                                        << "1" << false;
        QTest::newRow("nothing typed") << ""
                                       << ""
                                       << ""
                                       << "1" << false;
        // A code that is neither a quantity nor a voucher of this shop is named in the message and
        // removed, so the deposit that follows counts 1.
        QTest::newRow("foreign barcode") << "4006381333931"
                                         << ""
                                         << "\"4006381333931\" ist keine Menge"
                                         << "1" << false;
        QTest::newRow("letters") << "abc"
                                 << ""
                                 << "Zeichen, die keine Menge sind"
                                 << "1" << false;
        // The voucher leads to receipt 00001 without a message, and the display is empty again for
        // the next deposit.
        QTest::newRow("own voucher") << "2900001000253"
                                     << ""
                                     << ""
                                     << "1" << true;
    }
    void enterAfterInput() {
        QFETCH(QString, typed);
        QFETCH(QString, display);
        QFETCH(QString, told);
        QFETCH(QString, quantity);
        QFETCH(bool, history);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        auto* code = till.window->findChild<QLineEdit*>("txtCode");
        QTest::keyClicks(code, typed);
        // The Return key is sent separately, as it ends the input of a scanner.
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(till.display(), display);
        // The exact number matters: a message where none is expected fails the test just as a
        // missing one does.
        QCOMPARE(t.prompts.asked.size(), told.isEmpty() ? 0 : 1);
        if (!told.isEmpty())
            QVERIFY2(t.prompts.askedContaining(told), qPrintable(t.prompts.texts().join('\n')));
        // The history window is looked up by its object name. The result is null if it was not
        // opened, so the pointer is tested before isVisible().
        auto* h = till.window->findChild<QWidget*>("frmBonHistorie");
        QCOMPARE(h != nullptr && h->isVisible(), history);
        if (history) {
            QCOMPARE(h->findChild<QLineEdit*>("txtBonNr")->text(), QString("00001"));
            h->close();
        }
        // An entry that begins with + is meant for the plus key and not for a deposit button, so
        // this row ends here.
        if (display.startsWith('+'))
            return;
        till.deposit(kEinweg025Button);
        QCOMPARE(till.quantity(0), quantity);
    }

    // "X-Abschlag" shows the operator's open takings over the register; "drucken" prints them
    // with the operator's name in the title, "abbrechen" prints nothing. Both hide the panel and
    // give the focus back to the code field.
    void xReportPanel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("printed");
        QTest::newRow("drucken") << "cmdDrucken" << true;
        QTest::newRow("abbrechen") << "cmdAbbrechen" << false;
    }
    void xReportPanel() {
        QFETCH(QString, button);
        QFETCH(bool, printed);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        StoredReceipts stored(t.db->main());
        // The sale belongs to operator 2, who also opens the register below, and lies ten minutes
        // in the past.
        const qint64 bon = stored.addSale("2", t.clock->now().addSecs(-600));
        QVERIFY(stored.addLine(bon, {"LG", "Kasten", 1.0, 1, 19}));
        QVERIFY(stored.addLine(bon, {"LG", "Kasten", 1.0, 1, 19}));
        const QString out = t.path("bon.prn");
        // A printer name beginning with "file:" sends the output to that file, so the test can
        // tell from the file whether anything was printed.
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);

        Till till(t);
        QApplication::setActiveWindow(till.window.get());
        till.press("cmdXAbschlag");
        auto* panel = till.window->findChild<XReportPanel*>("picXab");
        QVERIFY(panel && panel->isVisible());
        auto* list = panel->findChild<QTreeWidget*>("lvStat1");
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        // Skips the first three rows and compares the next six. Two lines of 1,00 give 2,00
        // including 19% tax: 2,00 / 1,19 = 1,68 net, which leaves 0,32 tax.
        QCOMPARE(rows.mid(3, 6),
                 (QStringList{"Umsatz gesamt:|2,00 EUR", "davon mit MwSt.19%: |2,00 EUR",
                              "Gesamt ohne MwSt.:|1,68 EUR", "MwSt.insgesamt:|0,32 EUR",
                              "davon MwSt.19%: |0,32 EUR", "|"}));
        // The panel is not modal: typed and scanned input still reaches the code box.
        auto* code = till.window->findChild<QLineEdit*>("txtCode");
        QCOMPARE(QApplication::focusWidget(), code);
        QTest::keyClicks(QApplication::focusWidget(), "3x");
        QCOMPARE(till.display(), QString("3x"));

        panel->findChild<QPushButton*>(button)->click();
        QVERIFY(!panel->isVisible());
        // The output file exists only after "drucken"; opening the panel alone must not have
        // printed either.
        QCOMPARE(QFile::exists(out), printed);
        if (printed) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The title carries the name of the operator, "Kasse", and not the number 2. The
            // newline in the pattern makes sure that nothing follows the closing bracket.
            QVERIFY(f.readAll().contains("X-Abschlag (Bediener: Kasse)\n"));
        }
        QCOMPARE(QApplication::focusWidget(), till.window->findChild<QLineEdit*>("txtCode"));
    }

    // The plus key applies the entry to the line last booked: an entry that starts with X
    // multiplies, one that starts with minus subtracts. The minus key takes one piece off at a
    // time.
    void plusAndMinusKeys() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        QVERIFY(till.button("cmdPlus")->isVisible()); // operator 2 has right 9
        till.keys({"4", "X"});
        till.deposit(kEinweg025Button);
        auto* code = till.window->findChild<QLineEdit*>("txtCode");
        // X comes before the digit here. Pressed after it, as in "4x", it would form a quantity
        // for the next deposit button.
        till.press("cmdKeyX");
        till.press("cmdKey3");
        till.press("cmdPlus");
        QCOMPARE(till.quantity(0), QString("12")); // x3 on 4
        // The minus sign is typed into the code field and the 2 comes from the keypad; both end up
        // in the same entry. 12 - 2 = 10.
        QTest::keyClicks(code, "-");
        till.keys({"2"});
        till.press("cmdPlus");
        QCOMPARE(till.quantity(0), QString("10"));
        till.keys({"5", "X"});
        till.deposit(kMehrweg008Button);
        QTest::keyClicks(code, "-2");
        till.press("cmdPlus");
        QCOMPARE(till.quantity(1), QString("3")); // -2 on 5
        // Two presses go from 3 to 1, the lower limit; the third press below must change nothing.
        till.press("cmdMinus");
        till.press("cmdMinus");
        QCOMPARE(till.quantity(1), QString("1"));
        till.press("cmdMinus"); // never below 1
        QCOMPARE(till.quantity(1), QString("1"));
        // 10 x 0,25 = 2,50 and 1 x 0,08 = 0,08 make 2,58, so the total has followed each change of
        // quantity.
        QCOMPARE(till.total(), QString("2,58"));

        // Without right 9 the quantity keys are hidden.
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting9 = 0 WHERE PersonalID = 2");
        // Built after the right was taken away, so this window starts without it.
        Till other(t);
        QVERIFY(!other.button("cmdPlus")->isVisible());
        QVERIFY(!other.button("cmdMinus")->isVisible());
    }

    void totalOfThreeLines() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        till.deposit(kEinweg025Button);
        till.deposit(kMehrweg008Button);
        till.deposit(kKasten310Button);
        // 0,25 + 0,08 + 3,10 = 3,43.
        QCOMPARE(till.total(), QString("3,43"));
        auto* list = till.window->findChild<QTableView*>("LvWare");
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 3);
        // Rows count from 0, so 2 is the third line: a new line becomes the selected one, and the
        // keys that act on a line then apply to it.
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 2);
        QVERIFY(!list->isColumnHidden(LineRecord::Name));
        // The key stays in the model as a column but is not shown to the cashier.
        QVERIFY(list->isColumnHidden(LineRecord::Key));
    }

    void depositGrid() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("PROGRAMM", "ArtTasteSpalten", "3");
        t.settings->writeConfigValue("PROGRAMM", "ArtTasteZeilen", "4");
        // Adds nine kinds to the five of the first start, which makes 14 for a grid of 3 x 4 = 12
        // places. The price follows from the number, so "Sorte 12" costs 0,12.
        for (int i = 6; i <= 14; ++i)
            Sql::insertRow(t.db->main(), "TBL_PFAND",
                           {{"Pf_name", QString("Sorte %1").arg(i)},
                            {"Pf_preis", i / 100.0},
                            {"Pf_Tax", 19.0},
                            {"Pf_TaxID", 1}});
        Till till(t);
        // Collects the buttons by name in ascending order. The search goes up to 14 so that a
        // button beyond the grid would be found and counted.
        QList<QPushButton*> buttons;
        for (int i = 0; i < 14; ++i)
            if (auto* b = till.window->findChild<QPushButton*>(QString("cmdPfand%1").arg(i)))
                buttons << b;
        QCOMPARE(buttons.size(), 12); // kinds 13 and 14 get no button
        QCOMPARE(buttons.at(0)->text(), QString("Mehrweg 0,08\n0,08"));
        // Position 11 is the twelfth kind, the last one that still has a place in the grid.
        QCOMPARE(buttons.at(11)->text(), QString("Sorte 12\n0,12"));
        // Three columns, four rows, left to right and top to bottom inside the button area.
        const QRect area = till.window->layoutRects().buttonArea;
        // Buttons 0 and 1 share a row. Button 3 starts the second row, so it lies below button 0
        // and has the same left edge.
        QCOMPARE(buttons.at(1)->geometry().top(), buttons.at(0)->geometry().top());
        QVERIFY(buttons.at(1)->geometry().left() > buttons.at(0)->geometry().right());
        QVERIFY(buttons.at(3)->geometry().top() > buttons.at(0)->geometry().bottom());
        QCOMPARE(buttons.at(3)->geometry().left(), buttons.at(0)->geometry().left());
        for (QPushButton* b : buttons)
            QVERIFY(area.contains(b->geometry()));
        // Pressing the last button shows that it books the kind written on it and not merely that
        // it carries the caption.
        till.deposit(11);
        QCOMPARE(till.receipt().lines().value(0).cell(LineRecord::Name), QString("Sorte 12"));
    }

    // A work area smaller than the screen is centred: for 800 x 600 on 1280 x 800 the left edge is
    // (1280 - 800) / 2 = 240 and the top edge (800 - 600) / 2 = 100.
    void layoutByScreenResolution_data() {
        QTest::addColumn<int>("resolution");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("workArea");
        QTest::addColumn<bool>("fullWidthStrip");
        QTest::addColumn<double>("scale");
        QTest::newRow("800x600 centred")
            << 1 << QSize(1280, 800) << QRect(240, 100, 800, 600) << true << 1.0;
        QTest::newRow("1024x768") << 2 << QSize(1280, 800) << QRect(128, 16, 1024, 768) << false
                                  << 1.0;
        QTest::newRow("full screen")
            << 0 << QSize(1280, 800) << QRect(0, 0, 1280, 800) << false << 1.25;
        // An unknown setting falls back to 800 x 600. On 1024 x 768 this gives (1024 - 800) / 2 =
        // 112 and (768 - 600) / 2 = 84.
        QTest::newRow("unknown value as 800x600")
            << 7 << QSize(1024, 768) << QRect(112, 84, 800, 600) << true << 1.0;
        // The chosen area is larger than the screen, so it is reduced to the screen size and gets
        // the full width strip as well, like a chosen 800 x 600.
        QTest::newRow("1024x768 cut down to a small screen")
            << 2 << QSize(800, 600) << QRect(0, 0, 800, 600) << true << 1.0;
    }
    void layoutByScreenResolution() {
        QFETCH(int, resolution);
        QFETCH(QSize, screen);
        QFETCH(QRect, workArea);
        QFETCH(bool, fullWidthStrip);
        QFETCH(double, scale);
        RegisterLayout::Input in;
        in.screen = screen;
        in.screenResolution = resolution;
        // The layout is computed from plain input values, so screen sizes can be tested here that
        // the machine does not have.
        const RegisterLayout l = RegisterLayout::compute(in);
        QCOMPARE(l.workArea, workArea);
        // A margin of 4 pixels on each side remains, so an area of 800 x 600 leaves 792 x 592 for
        // the contents.
        QCOMPARE(l.inner, workArea.adjusted(4, 4, -4, -4));
        QCOMPARE(l.fullWidthStrip, fullWidthStrip);
        QCOMPARE(l.scale, scale);
        // The strip grows with the scale: 174 at 1.0, and at 1.25 it is 217.5, rounded to 218.
        QCOMPARE(l.keypadStrip.height(), qRound(174 * scale));
        QCOMPARE(l.keypadStrip.bottom(), l.inner.bottom());
        // There are two arrangements. Either the strip runs across the whole width with the list
        // ending above it, or it lies in the column of the deposit buttons and the list reaches
        // down to the bottom edge.
        if (fullWidthStrip) {
            QCOMPARE(l.keypadStrip.width(), l.inner.width());
            QVERIFY(l.list.bottom() < l.keypadStrip.top());
        } else {
            QCOMPARE(l.keypadStrip.left(), l.buttonArea.left());
            QCOMPARE(l.list.bottom(), l.inner.bottom());
        }
        // Nothing overlaps and everything lies inside the inner area.
        QVERIFY(!l.list.intersects(l.buttonArea));
        QVERIFY(!l.list.intersects(l.keypadStrip));
        QVERIFY(!l.buttonArea.intersects(l.keypadStrip));
        QVERIFY(!l.header.intersects(l.list));
        for (const QRect& r : l.actionButtons)
            QVERIFY(l.keypadStrip.contains(r));
        for (const QRect& r : l.digitKeys)
            QVERIFY(l.keypadStrip.contains(r));
        QVERIFY(l.inner.contains(l.closeButton));
        // These two are compared directly so that a long total cannot run underneath the office
        // button.
        QVERIFY(!l.total.intersects(l.officeButton));
    }

    void captionsFitTheirButtons_data() {
        QTest::addColumn<QString>("resolution");
        QTest::newRow("800x600") << "1";
        QTest::newRow("1024x768") << "2";
        QTest::newRow("full screen") << "0";
    }
    void captionsFitTheirButtons() {
        QFETCH(QString, resolution);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("PROGRAMM", "screenresolution", resolution);
        // A name far longer than those of the first start puts the caption of the first deposit
        // button to the test.
        Sql::exec(t.db->main(), "UPDATE TBL_PFAND SET Pf_name = ? WHERE ID = 1",
                  {QString("Mehrweg-Glasflasche 0,7 Liter")});
        t.session.operatorId = "2";
        // The window is created directly because Till fixes the size at 800 x 600, which would
        // leave no room for the larger settings.
        RegisterWindow w(t.session);
        w.resize(1280, 800);
        w.show();
        for (QPushButton* b : w.findChildren<QPushButton*>()) {
            // Buttons hidden from this operator are left out, as their captions are not seen.
            if (!b->isVisible())
                continue;
            // A caption may have several lines, and horizontalAdvance measures a single run of
            // text, so the width is checked line by line.
            for (const QString& line : b->text().split('\n'))
                QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(line) <= b->width(),
                         qPrintable(b->objectName() + ": " + line));
        }
    }

    void deleteAndCancelThroughButtons() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        till.deposit(kEinweg025Button);
        till.deposit(kMehrweg008Button);
        till.deposit(kKasten310Button);
        // The line booked last is the selected one, so the crate for 3,10 goes and two lines
        // remain.
        till.press("cmdArtLoeschen");
        QCOMPARE(till.receipt().lines().size(), 2);
        // The deletion leaves a record with mode 2 that keeps the name of the removed article.
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT M_DESCR FROM TBL_MONITORING WHERE M_MODE = 2")
                     .toString(),
                 QString("Kasten 3,10"));
        till.press("cmdArtLoeschen"); // nothing selected after a deletion
        QVERIFY(t.prompts.askedContaining("Artikel auswählen."));
        // Cancelling empties the rest of the receipt in one step and needs no selected line.
        till.press("cmdAbbrechen");
        QVERIFY(till.receipt().isEmpty());
        QCOMPARE(till.total(), QString("0,00"));
        // Cancelling writes one record with mode 3 for each line removed, here the two that were
        // left after the deletion.
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_MONITORING WHERE M_MODE = 3")
                     .toInt(),
                 2);
    }

    void restartSelectsLastLine() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        {
            // The braces destroy the first window with its receipt still open, as if the program
            // had ended in the middle of a sale.
            Till till(t);
            till.deposit(kEinweg025Button);
            till.deposit(kKasten310Button);
        }
        // Clears the number held in the session, as after a fresh start. The second window must
        // find the unfinished receipt by itself.
        t.session.receiptInProgress = 0;
        Till again(t);
        QCOMPARE(again.receipt().lines().size(), 2);
        // 0,25 + 3,10 = 3,35, so prices as well as lines have come back.
        QCOMPARE(again.total(), QString("3,35"));
        auto* list = again.window->findChild<QTableView*>("LvWare");
        // The last of the two lines is selected, as it would be right after booking it.
        QCOMPARE(list->selectionModel()->selectedRows().value(0).row(), 1);
        QVERIFY(QFile::exists(t.path("data/local.tmp")));
    }

    void headerButtonsAndNames() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        QCOMPARE(till.window->objectName(), QString("mainForm"));
        QCOMPARE(till.window->findChild<QLabel*>("lblBediener")->text(),
                 QString("Bediener: Kasse"));
        QVERIFY(till.window->findChild<QLabel*>("lblVersion")->text().startsWith("Version: "));
        QVERIFY(till.button("cmdOffice")->isVisible()); // operator 2
        QVERIFY(till.button("cmdBediener")->isVisible());
        QVERIFY(till.button("cmdBonDrucken")->isVisible());
        // The leading blank belongs to the caption, so the comparison must not trim it.
        QCOMPARE(till.button("cmdBonDrucken")->text(), QString(" Bon drucken"));
        // findChildren also returns hidden buttons, so a button needs an accessible name even if
        // this operator does not see it.
        for (QAbstractButton* b : till.window->findChildren<QAbstractButton*>())
            QVERIFY2(!b->accessibleName().trimmed().isEmpty(), qPrintable(b->objectName()));
        for (QLineEdit* e : till.window->findChildren<QLineEdit*>())
            QVERIFY2(!e->accessibleName().trimmed().isEmpty(), qPrintable(e->objectName()));

        int printed = 0;
        // The window only announces the wish to print by a signal; the test counts the signal and
        // prints nothing.
        connect(till.window.get(), &RegisterWindow::printRequested, this, [&] { ++printed; });
        till.press("cmdBonDrucken");
        QCOMPARE(printed, 1);

        // Operator 3 without right 7 and not in single-operator mode: no office button.
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting7 = 0 WHERE PersonalID = 3");
        // Opened after the change, so operator 3 starts without right 7 and the office button
        // stays hidden.
        Till other(t, "3");
        QVERIFY(!other.button("cmdOffice")->isVisible());
        t.settings->writeConfigValue("GLOBAL", "Operationstatus", "1");
        // Both the stored setting and the flag in the session are switched to single-operator
        // mode. Right 7 is still 0, so the office button below appears because of this mode alone.
        t.session.singleOperator = true;
        Till single(t, "3");
        QVERIFY(single.button("cmdOffice")->isVisible());
        // With a single operator there is nobody to change to, so this button is hidden.
        QVERIFY(!single.button("cmdBediener")->isVisible());
    }

    // Changing the operator hides the register at once without a question. It does not end the
    // program, so the steps of the exit, among them the database copy, must not run.
    void operatorChangeLeavesWithoutCopy() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Till till(t);
        int changes = 0;
        connect(till.window.get(), &RegisterWindow::operatorChangeRequested, this,
                [&] { ++changes; });
        till.press("cmdBediener");
        QCOMPARE(changes, 1);
        QVERIFY(!till.window->isVisible());
        QVERIFY(t.prompts.asked.isEmpty());
        QVERIFY(!QFile::exists(t.path("defaultbackup/db_source1.zip")));
    }

    void closeMakesRotatingCopy() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Slot 30 was the last one used, so the copy made on closing must go back to slot 1.
        t.settings->writeConfigValue("GLOBAL", "CountDBCopy", "30");
        Till till(t);
        till.deposit(kEinweg025Button);
        int signOffs = 0;
        // Stands in for the real sign-off and counts how often the window calls it.
        till.window->setSignOff([&] { ++signOffs; });
        bool closed = false;
        bool dialog = false;
        // The signal passes on whether the backup dialog is due. The receiver shows that dialog,
        // after the register has closed.
        connect(till.window.get(), &RegisterWindow::programClosed, this, [&](bool d) {
            closed = true;
            dialog = d;
        });

        // A queued answer serves the next question only. The second press finds the queue empty
        // and gets the default answer, which lets the exit go on.
        t.prompts.answers.enqueue(2); // Cancel: the register stays
        till.press("cmdBeenden");
        QVERIFY(!closed);
        QVERIFY(till.window->isVisible());

        till.press("cmdBeenden");
        QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich das Programm beenden?"));
        QVERIFY(closed);
        QVERIFY(dialog); // "DBsave" = 1: the backup dialog is due
        // One sign-off after two presses: the cancelled attempt did not sign the operator off.
        QCOMPARE(signOffs, 1);
        QVERIFY(!till.window->isVisible());
        // The counter has gone from 30 to 1. A copy made during the cancelled attempt would have
        // taken slot 1 and left the counter at 2.
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "CountDBCopy"), QString("1"));
        QCOMPARE(TestFiles::unzip({"-t", t.path("defaultbackup/db_source1.zip")}), 0);
    }

    // Closing the register as the program does it (signed on by code, the register opened
    // and wired by the navigator, signed off on close): a training session makes no copy.
    void closeCopiesOnlyOutsideTraining_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("copied");
        QTest::newRow("cashier") << "2000" << true;
        QTest::newRow("training") << "3000" << false;
    }
    void closeCopiesOnlyOutsideTraining() {
        QFETCH(QString, code);
        QFETCH(bool, copied);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Without this the backup dialog would be due after the cashier's exit and would get in
        // the way of the check.
        t.settings->writeConfigValue("SERVICE", "DBsave", "0");
        AppNavigator navigator(t.session);
        // The navigator has no register of its own; it calls this factory when the route leads
        // there, so it must be set before route().
        navigator.setRegisterFactory(&RegisterWiring::createRegister);
        SignOn signOn(t.session);
        const SignOn::Result r = signOn.signOn(code);
        QCOMPARE(r.outcome, SignOn::Outcome::SignedOn);
        // The sign-on sets the training flag in the session that the navigator shares, so the
        // register opened next already finds it.
        QCOMPARE(t.session.trainingMode, !copied);
        navigator.route(r.route);
        auto* w = qobject_cast<RegisterWindow*>(navigator.currentWindow());
        QVERIFY(w);
        // Gives the event loop a moment to handle what opening the window has queued.
        QTest::qWait(10);
        // A training register says so all the time.
        QCOMPARE(w->findChild<QLabel*>("lblBediener")->text().startsWith("TRAINING"), !copied);
        // The button at position 2 is the 0,25 kind. The receipt works in training as well, only
        // the copy on closing is left out.
        w->findChild<QPushButton*>("cmdPfand2")->click();
        QCOMPARE(w->receipt().lines().size(), 1);
        w->findChild<QPushButton*>("cmdBeenden")->click();
        QTest::qWait(10);
        QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich das Programm beenden?"));
        QVERIFY(!t.session.trainingMode); // signed off
        // The training flag is already cleared at this point, yet no copy was made in that row:
        // the decision must rest on the value from before the sign-off. Taken afterwards, it would
        // treat training like a normal session.
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "CountDBCopy"),
                 copied ? QString("1") : QString("0"));
        QCOMPARE(QFile::exists(t.path("defaultbackup/db_source1.zip")), copied);
    }
};

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(TstRegisterWindow)
#include "tst_register_window.moc"
