/*
 * Checks the receipt an operator is working on, from the keypad text through the stored lines to
 * the list on show. Lines go into TBL_TEMP under a receipt number and an operator, the list is
 * loaded back from there, and the actions are recorded in the separate protocol database, with
 * removed lines also noted in TBL_MONITORING. The tests act through ReceiptInProgress and then
 * look at both its list and the tables. Lines written straight into the table show up after
 * refresh(), which the tests must call themselves. Several tests run once per database engine
 * through their _data slots.
 */
#include "TestHome.h"
#include "receipts/LineListLoader.h"
#include "receipts/ReceiptOrders.h"
#include "register/KeypadEntry.h"
#include "register/LineListModel.h"
#include "register/ReceiptInProgress.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

namespace {
// First-start deposit kinds: 1 = 0,08, 2 = 0,15, 3 = 0,25, 4 = 1,50, 5 = 3,10.
constexpr qint64 kMehrweg008 = 1;
// The number of the kind is also what a deposit line keeps in its Ean cell.
constexpr qint64 kEinweg025 = 3;
constexpr qint64 kKasten310 = 5;

// Reads one integer, a count or a single column. The fallback of -1 is a value that Count(*)
// cannot return, so a query without a result does not pass for zero.
int count(TestHome& t, const QString& sql, const QVariantList& args = {}) {
    return Sql::scalar(t.db->main(), sql, args, -1).toInt();
}

// Ordered by ID, so last() is the newest entry and a changed size means that something was
// recorded.
QStringList protocolActions(TestHome& t) {
    QStringList out;
    QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A TBL_TEMP line written directly, for line kinds the register itself does not create.
qint64 addRawLine(TestHome& t, qint64 receipt, const QString& op, const Sql::Columns& extra) {
    // Defaults for a plain deposit line of quantity 1 at 1,00. The caller's columns replace or
    // extend them.
    Sql::Columns c = {{"tpPLU", "LG"},      {"tpKellnerID", op}, {"tpProdName", "Zeile"},
                      {"tpProdPrice", 1.0}, {"tpProdVol", 1.0},  {"tpDate", "2024-03-05 14:07:31"},
                      {"tpBonID", receipt}, {"tpARabatt", "0"},  {"tpLeergut", "0"},
                      {"tpProdTax", 19.0}};
    // A column that is already there gets its new value in place, so that the INSERT names it
    // once. Passing tpProdVol 3.0 overwrites the 1.0, while tpKeyID is not among the defaults and
    // is appended.
    for (const auto& e : extra) {
        bool replaced = false;
        for (auto& col : c)
            if (col.first == e.first) {
                col.second = e.second;
                replaced = true;
            }
        if (!replaced)
            c.append(e);
    }
    // Returns the ID of the new row, which other lines need to refer to it through tpKeyID or
    // tpRabattID.
    return Sql::insert(t.db->main(), "TBL_TEMP", c);
}
} // namespace

// The lines of a test belong to the operator set in its session. The operator therefore has to be
// set before lines are added, and raw lines must carry the same number to be listed.
class TstReceiptInProgress : public QObject {
    Q_OBJECT
private slots:
    void depositQuantity_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("quantity");
        QTest::newRow("empty") << "" << true << 1;
        QTest::newRow("12x") << "12x" << true << 12;
        // Without an "x" the digits are not taken as a quantity, so 12 still means one piece.
        QTest::newRow("digits without x") << "12" << true << 1;
        QTest::newRow("x alone") << "x" << true << 1;
        // A half goes to the even neighbour: 2,5 becomes 2 and 3,5 becomes 4.
        QTest::newRow("2,5x half to even") << "2,5x" << true << 2;
        QTest::newRow("3,5x half to even") << "3,5x" << true << 4;
        QTest::newRow("12x3 uses the part before x") << "12x3" << true << 12;
        // For refused rows the quantity column is just a filler, as the test compares it for valid
        // rows alone.
        QTest::newRow("0x") << "0x" << false << 1;
        QTest::newRow("too large") << "40000x" << false << 1;
        QTest::newRow("two commas") << "1,,5x" << false << 1;
    }
    void depositQuantity() {
        QFETCH(QString, display);
        QFETCH(bool, valid);
        QFETCH(int, quantity);
        // Starts at a value no row expects, so a call that reports Ok without setting the quantity
        // is caught.
        int q = -1;
        QCOMPARE(KeypadEntry::depositQuantity(display, &q) == KeypadEntry::Result::Ok, valid);
        if (valid)
            QCOMPARE(q, quantity);
    }

    // The first character picks the sum: "x" multiplies, "+" adds and "-" subtracts, applied to
    // the present quantity. An empty display adds one.
    void changedQuantity_data() {
        QTest::addColumn<double>("q");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("result");
        QTest::newRow("empty raises by one") << 4.0 << "" << true << 5.0;
        QTest::newRow("x3 on 4") << 4.0 << "x3" << true << 12.0;
        QTest::newRow("-2 on 5") << 5.0 << "-2" << true << 3.0;
        QTest::newRow("+3 on 2") << 2.0 << "+3" << true << 5.0;
        // A sign without a number behind it leaves the quantity as it is and still counts as
        // valid. The same goes for digits without a sign and for text that is no number.
        QTest::newRow("one character") << 4.0 << "x" << true << 4.0;
        QTest::newRow("digits only") << 4.0 << "12" << true << 4.0;
        QTest::newRow("not numeric") << 4.0 << "+a" << true << 4.0;
        // 3 times 2,5 is 7,5, which lies between 7 and 8 and goes to the even 8.
        QTest::newRow("x2,5 on 3 rounds half to even") << 3.0 << "x2,5" << true << 8.0;
        // 3 minus 5 gives -2. The call refuses it, but still hands back the computed number.
        QTest::newRow("below one") << 3.0 << "-5" << false << -2.0;
        QTest::newRow("x0") << 3.0 << "x0" << false << 0.0;
    }
    void changedQuantity() {
        QFETCH(double, q);
        QFETCH(QString, display);
        QFETCH(bool, valid);
        QFETCH(double, result);
        double r = 0;
        QCOMPARE(KeypadEntry::changedQuantity(q, display, &r) == KeypadEntry::Result::Ok, valid);
        // Compared for refused rows too, unlike in the deposit test, because the result is set in
        // both cases.
        QCOMPARE(r, result);
    }

    void keypadKeys() {
        KeypadEntry e;
        e.pressDigit(1);
        e.pressDoubleZero();
        QCOMPARE(e.text(), QString("100"));
        e.pressX();
        QCOMPARE(e.text(), QString("100x"));
        e.pressX();
        QCOMPARE(e.text(), QString()); // "X" twice empties
        // In comma mode the double-zero key types a comma instead. On an empty display it puts a 0
        // in front, so that the entry reads as a number.
        e.setCommaMode(true);
        QCOMPARE(e.doubleZeroCaption(), QString(","));
        e.pressDoubleZero();
        QCOMPARE(e.text(), QString("0,"));
        e.pressDigit(5);
        e.pressX();
        QCOMPARE(e.text(), QString("0,5x"));
        e.clear();
        // typeChar() tells whether the character was accepted. A refused one leaves the text
        // alone, which is why "-2" survives the two attempts that follow.
        QVERIFY(e.typeChar('-'));
        QVERIFY(e.typeChar('2'));
        QVERIFY(!e.typeChar('-')); // a sign only at the start
        QVERIFY(!e.typeChar('a'));
        QCOMPARE(e.text(), QString("-2"));
    }

    void linesTotalAndProtocol_data() { TestHome::addEngineRows(); }
    void linesTotalAndProtocol() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        // Watches the model during the whole test and turns a broken signal or index into a test
        // failure.
        QAbstractItemModelTester tester(r.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        r.open();
        // Opening without stored lines creates no receipt. The number stays 0 until the first line
        // needs one.
        QCOMPARE(r.receiptNumber(), qint64(0));
        QVERIFY(r.isEmpty());

        QVERIFY(r.addDepositLine(kEinweg025, 1));
        const qint64 receipt = r.receiptNumber();
        QVERIFY(receipt > 0);
        QVERIFY(r.addDepositLine(kMehrweg008, 1));
        QVERIFY(r.addDepositLine(kKasten310, 1));
        QCOMPARE(r.receiptNumber(), receipt); // one receipt, one order row
        // The order row is created with the first line, and the later lines join it instead of
        // starting their own.
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_ORDERS WHERE O_PERSONAL = ?", {"2"}), 1);
        // 25 + 8 + 310 = 343 cents.
        QCOMPARE(r.totalCents(), qint64(343));
        QCOMPARE(r.totalText(), QString("3,43"));
        QCOMPARE(r.lines().size(), 3);
        QCOMPARE(r.selectedRow(), 2); // the last line is selected

        // This reference is last used before the next line is added, since reloading the list may
        // invalidate it.
        const LineRecord& first = r.lines().at(0);
        QCOMPARE(first.plu(), QString("LG"));
        QCOMPARE(first.cell(LineRecord::Name), QString("Einweg 0,25"));
        QCOMPARE(first.cell(LineRecord::Quantity), QString("1"));
        QCOMPARE(first.cell(LineRecord::UnitPrice), QString("0,25"));
        QCOMPARE(first.cell(LineRecord::Rate), QString("19"));
        QCOMPARE(first.cell(LineRecord::Rate2), QString("19"));
        QCOMPARE(first.cell(LineRecord::Ean), QString::number(kEinweg025));
        QCOMPARE(first.cell(LineRecord::TaxKey1), QString("1"));

        // 12 times 0,25 gives the 3,00 checked next. The protocol entry names quantity, unit
        // price, tax rate and receipt.
        QVERIFY(r.addDepositLine(kEinweg025, 12));
        QCOMPARE(r.lines().last().cell(LineRecord::LineTotal), QString("3,00"));
        QCOMPARE(
            protocolActions(t).last(),
            QString("PfandRueckzahlung: Einweg 0,25 - 12 x 0,25| MwSt: 19| Bon: %1").arg(receipt));
        QVERIFY(!r.addDepositLine(999, 1)); // a kind that disappeared adds nothing
        QCOMPARE(r.lines().size(), 4);
    }

    void depositButtonUsesEntryDisplay() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.entry().typeChar('1');
        r.entry().typeChar('2');
        // The display reads "12" without an "x", so one piece is booked. A successful press also
        // empties the display.
        QVERIFY(r.pressDepositButton(kEinweg025));
        QCOMPARE(r.lines().last().cell(LineRecord::Quantity), QString("1"));
        QVERIFY(r.entry().text().isEmpty());
        for (QChar c : QString("0x"))
            r.entry().typeChar(c);
        // A quantity of zero is refused with a message, and no line is added. The count below is
        // still 1 from the first press.
        QVERIFY(!r.pressDepositButton(kEinweg025));
        QVERIFY(t.prompts.askedContaining("Ungültige Menge"));
        QCOMPARE(r.lines().size(), 1);
        QVERIFY(!r.pressDepositButton(0)); // a button without a kind
    }

    void twoOperatorsSeeOwnLines_data() { TestHome::addEngineRows(); }
    void twoOperatorsSeeOwnLines() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The copy keeps the pointers to the same database and services, so two registers work on
        // one set of tables. Operator and register number are then set apart.
        Session other = t.session;
        t.session.operatorId = "2";
        other.operatorId = "1";
        other.registerId = "2";
        ReceiptInProgress a(t.session);
        ReceiptInProgress b(other);
        a.open();
        b.open();
        QVERIFY(a.addDepositLine(kEinweg025, 2));
        QVERIFY(b.addDepositLine(kKasten310, 1));
        QVERIFY(b.addDepositLine(kMehrweg008, 5));
        QVERIFY(a.receiptNumber() != b.receiptNumber());
        // Both lists are reloaded after both sides have written, so lines of the other operator
        // would show up here if the loader let them through.
        a.refresh();
        b.refresh();
        QCOMPARE(a.lines().size(), 1);
        QCOMPARE(a.totalText(), QString("0,50"));
        QCOMPARE(b.lines().size(), 2);
        // 310 + 5 times 8 = 350 cents.
        QCOMPARE(b.totalText(), QString("3,50"));
        // Deleting and cancelling at one register leaves the other's lines alone.
        QVERIFY(b.cancelReceipt());
        a.refresh();
        QCOMPARE(a.lines().size(), 1);
        // The reload has selected the one remaining line, so it can be deleted without choosing it
        // first.
        a.deleteSelectedLine();
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_TEMP WHERE tpKellnerID = ?", {"1"}), 0);
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_TEMP WHERE tpKellnerID = ?", {"2"}), 0);
    }

    void restartShowsOpenReceipt_data() { TestHome::addEngineRows(); }
    void restartShowsOpenReceipt() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        qint64 receipt = 0;
        {
            // The first object goes away at the end of the block, while its lines stay in the
            // database as they would after the program ends.
            ReceiptInProgress r(t.session);
            r.open();
            r.addDepositLine(kEinweg025, 1);
            r.addDepositLine(kKasten310, 2);
            receipt = r.receiptNumber();
        }
        // Clears what the session still remembers, so that open() has to find the receipt again
        // from the stored lines of the operator.
        t.session.receiptInProgress = 0;
        ReceiptInProgress again(t.session);
        again.open();
        QCOMPARE(again.receiptNumber(), receipt);
        QCOMPARE(again.lines().size(), 2);
        QCOMPARE(again.selectedRow(), 1);
        QCOMPARE(again.selectedLine().cell(LineRecord::Name), QString("Kasten 3,10"));
        // 25 + 2 times 310 = 645 cents.
        QCOMPARE(again.totalText(), QString("6,45"));
    }

    void quantityKeys_data() { TestHome::addEngineRows(); }
    void quantityKeys() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kEinweg025, 4);
        r.addDepositLine(kMehrweg008, 1);
        // The key of the line is kept because the protocol names lines by it.
        const QString firstId = r.lines().at(0).cell(LineRecord::Key);

        // The minus key on quantity 1 changes nothing.
        const int before = protocolActions(t).size();
        // The line added last is selected, and its quantity is 1. The minus key does not go below
        // that and does not remove the line, and no protocol entry is written.
        r.lowerQuantity();
        QCOMPARE(r.lines().at(1).cell(LineRecord::Quantity), QString("1"));
        QCOMPARE(protocolActions(t).size(), before);

        r.selectRow(0);
        r.entry().typeChar('x');
        r.entry().typeChar('3');
        // The display holds "x3", so 4 becomes 12. The entry is used up by the key press and the
        // display is empty afterwards.
        r.raiseQuantity();
        QCOMPARE(r.lines().at(0).cell(LineRecord::Quantity), QString("12"));
        QCOMPARE(r.selectedRow(), 0); // the selection stays on the changed line
        QVERIFY(r.entry().text().isEmpty());
        QCOMPARE(
            protocolActions(t).last(),
            QString("+ Menge von Artikel : %1 - 12| Bon: %2").arg(firstId).arg(r.receiptNumber()));
        r.raiseQuantity(); // empty display: one more
        QCOMPARE(r.lines().at(0).cell(LineRecord::Quantity), QString("13"));
        // The minus key takes off one piece per press: 13, 12, 11.
        r.lowerQuantity();
        r.lowerQuantity();
        QCOMPARE(r.lines().at(0).cell(LineRecord::Quantity), QString("11"));
        QCOMPARE(r.selectedRow(), 0);
        QCOMPARE(
            protocolActions(t).last(),
            QString("- Menge von Artikel : %1 - 11| Bon: %2").arg(firstId).arg(r.receiptNumber()));
        // The plus key follows the sign in the display, so "-8" lowers the quantity from 11 to 3.
        r.entry().typeChar('-');
        r.entry().typeChar('8');
        r.raiseQuantity();
        QCOMPARE(r.lines().at(0).cell(LineRecord::Quantity), QString("3"));
        // 3 minus 9 would be -6. The quantity keeps its old value, and the operator gets a
        // message.
        r.entry().typeChar('-');
        r.entry().typeChar('9');
        r.raiseQuantity(); // would go below 1: refused with a message
        QCOMPARE(r.lines().at(0).cell(LineRecord::Quantity), QString("3"));
        QVERIFY(t.prompts.askedContaining("Die Menge muss"));
        // 3 times 25 plus 8 = 83 cents.
        QCOMPARE(r.totalText(), QString("0,83"));
    }

    void quantityKeysRefuseDiscountAndVoucherLines() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kEinweg025, 1);
        // A voucher line is marked by its tpPLU. A quantity of 2 keeps clear of the rule that the
        // minus key leaves a single piece alone.
        addRawLine(t, r.receiptNumber(), "2",
                   {{"tpPLU", "GS"}, {"tpProdVol", 2.0}, {"tpEAN", "G1"}});
        r.refresh();
        QCOMPARE(r.selectedLine().plu(), QString("GS"));
        r.raiseQuantity();
        r.lowerQuantity();
        QCOMPARE(r.lines().at(1).cell(LineRecord::Quantity), QString("2"));
    }

    void minusKeyMovesCompanion() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kEinweg025, 1);
        const qint64 receipt = r.receiptNumber();
        const qint64 companion = addRawLine(t, receipt, "2", {{"tpProdVol", 3.0}});
        // This line names its companion through tpKeyID. It was added last, so refresh() selects
        // it and the minus key acts on it.
        addRawLine(t, receipt, "2", {{"tpProdVol", 3.0}, {"tpKeyID", companion}});
        r.refresh();
        r.lowerQuantity();
        // The companion goes from 3 to 2 along with its line. Its protocol entry is written after
        // the one for the line itself, so it comes last.
        QCOMPARE(count(t, "SELECT tpProdVol FROM TBL_TEMP WHERE ID = ?", {companion}), 2);
        QVERIFY(protocolActions(t).last().startsWith("- Menge von Pfand : "));
    }

    void deleteLine_data() { TestHome::addEngineRows(); }
    void deleteLine() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kMehrweg008, 1);
        const qint64 receipt = r.receiptNumber();
        // An article line with a companion line and a discount line of its own.
        const qint64 companion = addRawLine(t, receipt, "2", {{"tpProdName", "Pfand zu Kiste"}});
        // The article points to its companion with tpKeyID and carries the discount mark in
        // tpARabatt. The discount line below points back to the article with tpRabattID, so the
        // two links run in opposite directions.
        const qint64 article = addRawLine(t, receipt, "2",
                                          {{"tpPLU", "17"},
                                           {"tpProdName", "Kiste"},
                                           {"tpProdPrice", 2.5},
                                           {"tpProdVol", 3.0},
                                           {"tpKeyID", companion},
                                           {"tpARabatt", "1"}});
        addRawLine(t, receipt, "2",
                   {{"tpPLU", "ART"},
                    {"tpProdName", "Rabatt"},
                    {"tpProdPrice", -0.5},
                    {"tpRabattID", article}});
        r.refresh();
        QCOMPARE(r.lines().size(), 4); // the discount row follows its article
        QCOMPARE(r.lines().at(3).plu(), QString("ART"));
        // The rows are now the deposit line at 0, the companion at 1, the article at 2 and its
        // discount at 3.
        r.selectRow(2);
        QCOMPARE(r.selectedLine().cell(LineRecord::Key), QString::number(article));
        r.deleteSelectedLine();
        // Deleting the article takes the companion and the discount with it. Leaving either behind
        // would keep an amount on the receipt that belongs to nothing.
        QCOMPARE(r.lines().size(), 1);
        QVERIFY(!r.hasSelection());
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_TEMP WHERE tpBonID = ?", {receipt}), 1);
        QSqlQuery m =
            Sql::exec(t.db->main(), "SELECT M_USER, M_MODE, M_DESCR, KassenID, StornoPreis, "
                                    "StornoMenge FROM TBL_MONITORING");
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), QString("2"));
        // A single deleted line is recorded with mode 2, while the lines of a cancelled receipt
        // get mode 3.
        QCOMPARE(m.value(1).toInt(), 2);
        QCOMPARE(m.value(2).toString(), QString("Kiste"));
        QCOMPARE(m.value(3).toString(), QString("1"));
        QCOMPARE(m.value(4).toDouble(), 7.5); // quantity x unit price
        QCOMPARE(m.value(5).toDouble(), 3.0);
        // There is one monitoring record for the article and none for the lines removed with it.
        QVERIFY(!m.next());
        const QStringList p = protocolActions(t);
        // The three protocol entries carry the ID of the article, including those for the
        // companion and the discount.
        QVERIFY(p.contains(QString("löschen Artikel : %1| Bon: %2").arg(article).arg(receipt)));
        QVERIFY(p.contains(QString("löschen Pfand : %1| Bon: %2").arg(article).arg(receipt)));
        QVERIFY(
            p.contains(QString("löschen Artikel-Rabatt : %1| Bon: %2").arg(article).arg(receipt)));

        // Nothing selected: the operator is asked to choose a line.
        r.deleteSelectedLine();
        QVERIFY(t.prompts.askedContaining("Artikel auswählen."));
        QCOMPARE(r.lines().size(), 1);
    }

    void deleteRefusals() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.deleteSelectedLine(); // empty list: nothing at all
        QVERIFY(t.prompts.asked.isEmpty());
        r.addDepositLine(kEinweg025, 1);
        addRawLine(t, r.receiptNumber(), "2", {{"tpPLU", "ZWRT"}, {"tpProdName", "Zwischensumme"}});
        // A serial number yields an extra row below its line, so three stored lines give four
        // rows: deposit, subtotal, device and serial number.
        addRawLine(t, r.receiptNumber(), "2", {{"tpProdName", "Gerät"}, {"SerienNr", "SN-1"}});
        r.refresh();
        QCOMPARE(r.lines().last().plu(), QString("SNr"));
        // Row 1 is the subtotal. It is refused with the same message as a discount.
        r.selectRow(1);
        r.deleteSelectedLine();
        QVERIFY(t.prompts.askedContaining("Rabatt kann nicht gelöscht werden."));
        r.selectRow(3);
        r.deleteSelectedLine(); // a serial number row only loses the selection
        QVERIFY(!r.hasSelection());
        QCOMPARE(r.lines().size(), 4);
        // Refused deletions must leave no trace among the cancelled lines.
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_MONITORING"), 0);
    }

    // The option row under a line has no line of its own: deleting with it selected asks for
    // a line and removes nothing, whatever line ID 1 is.
    void deleteWithOptionRowSelected() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Option rows are listed only with this key switched on, so it has to be set before the
        // list is loaded.
        t.settings->writeConfigValue("GLOBAL", "OptionView", "1");
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kEinweg025, 1);
        addRawLine(t, r.receiptNumber(), "2", {{"tpProdName", "Kiste"}, {"OPTION1", "rot"}});
        r.refresh();
        int option = -1;
        // The option row is looked up by its mark instead of a fixed position. It cannot be the
        // first row, since it follows the line it describes.
        for (int i = 0; i < r.lines().size(); ++i)
            if (r.lines().at(i).plu() == "OPT")
                option = i;
        QVERIFY(option > 0);
        const int before = count(t, "SELECT Count(*) FROM TBL_TEMP");
        r.selectRow(option);
        r.deleteSelectedLine();
        QVERIFY(t.prompts.askedContaining("Artikel auswählen."));
        // The stored lines are counted, not the shown rows, because a wrong deletion would hit a
        // line in the table.
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_TEMP"), before);
    }

    // A price stored with more than two decimals: the list, its total and the booking all
    // work from the price rounded to the cent, so the receipt adds up to what is shown.
    void shownTotalIsBookedTotal() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const qint64 b = ReceiptOrders::start(t.db->main(), *t.clock, "2");
        // 0.125 is rounded to the even cent, 0,12, and three pieces make 0,36. Multiplying first
        // would give 0.375 and so 0,38, which no longer matches the unit price on show.
        addRawLine(t, b, "2", {{"tpProdPrice", 0.125}, {"tpProdVol", 3.0}});
        const LineList rows = LineListLoader::load(t.db->main(), b, "2");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).cell(LineRecord::UnitPrice), QString("0,12"));
        QCOMPARE(rows.at(0).cell(LineRecord::LineTotal), QString("0,36"));
        QCOMPARE(LineListLoader::totalCents(rows), qint64(36));
        // The checked total comes as an optional, so the caller has to deal with a missing value.
        // For these rows it must equal the plain total.
        QCOMPARE(LineListLoader::checkedTotalCents(rows), std::optional<qint64>(36));
    }

    void deleteVoucherRebooks() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "");
        Sql::insertRow(
            t.db->main(), "TBL_GS",
            {{"GS_CODE", "GS123"}, {"GS_STATUS", 0}, {"GS_LUSER", 2}, {"GS_PRICE", 10.0}});
        ReceiptInProgress r(t.session);
        QStringList copies;
        // Listens for the request to print a copy, so the test sees which voucher code is passed
        // on.
        connect(&r, &ReceiptInProgress::voucherCopyRequested, this,
                [&](const QString& code) { copies << code; });
        r.open();
        r.addDepositLine(kEinweg025, 1);
        // The line refers to the voucher through tpEAN, which holds the GS_CODE of the row
        // inserted above.
        addRawLine(t, r.receiptNumber(), "2",
                   {{"tpPLU", "GSA"},
                    {"tpProdName", "Gutschein"},
                    {"tpProdPrice", -10.0},
                    {"tpEAN", "GS123"}});
        r.refresh();
        t.prompts.answers.enqueue(2); // "nein"
        r.deleteSelectedLine();
        // Answering no keeps the line, and it also stays selected, so the second attempt needs no
        // new selection.
        QCOMPARE(r.lines().size(), 2);
        t.prompts.answers.enqueue(1); // "ja"
        r.deleteSelectedLine();
        QCOMPARE(r.lines().size(), 1);
        // Booking the voucher back moves its status from 0 to 1.
        QCOMPARE(count(t, "SELECT GS_STATUS FROM TBL_GS WHERE GS_CODE = ?", {"GS123"}), 1);
        QCOMPARE(copies, QStringList{"GS123"});
        // Without a receipt printer no copy is printed, and the protocol claims none.
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                             {"Gutschein Kopie drucken:%"})
                     .toInt(),
                 0);
        // The amount keeps its sign: one piece at -10.0 is recorded as -10.0.
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT StornoPreis FROM TBL_MONITORING").toDouble(),
                 -10.0);
    }

    void cancelReceipt_data() { TestHome::addEngineRows(); }
    void cancelReceipt() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        ReceiptInProgress r(t.session);
        r.open();
        QVERIFY(!r.cancelReceipt()); // empty: nothing, no question
        QVERIFY(t.prompts.asked.isEmpty());
        r.addDepositLine(kEinweg025, 2);
        r.addDepositLine(kMehrweg008, 1);
        r.addDepositLine(kKasten310, 3);
        const qint64 old = r.receiptNumber();

        t.prompts.answers.enqueue(2); // Cancel
        QVERIFY(!r.cancelReceipt());
        // Declining the question leaves the receipt and its three lines untouched, so the same
        // receipt can be cancelled below.
        QCOMPARE(r.lines().size(), 3);

        QStringList events;
        // Connected after the declined attempt, so the list holds just what the real cancellation
        // sends. No answer is queued for it, and the test relies on the prompt then counting as
        // yes.
        connect(&r, &ReceiptInProgress::listRefreshEvent, this,
                [&](const QString& e) { events << e; });
        QVERIFY(r.cancelReceipt());
        QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich die Transaktion abbrechen?"));
        QVERIFY(r.isEmpty());
        QCOMPARE(r.totalText(), QString("0,00"));
        // Cancelling starts a new receipt at once, with an order row of its own. This differs from
        // opening with no stored lines, where the number stays 0.
        QVERIFY(r.receiptNumber() != 0);
        QVERIFY(r.receiptNumber() != old);
        QCOMPARE(events, QStringList{"startmenu"});
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_ORDERS WHERE OID = ?", {old}), 0);
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_ORDERS WHERE OID = ?", {r.receiptNumber()}), 1);
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_TEMP"), 0);
        // One record per cancelled line, three in all.
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_MONITORING WHERE M_MODE = 3"), 3);
        QSqlQuery m =
            Sql::exec(t.db->main(), "SELECT M_DESCR, StornoPreis, StornoMenge FROM TBL_MONITORING "
                                    "ORDER BY MID");
        QVERIFY(m.next());
        QCOMPARE(m.value(0).toString(), QString("Einweg 0,25"));
        // A cancelled receipt records the unit price, 0.25 for 2 pieces. Deleting a single line
        // records quantity times price instead.
        QCOMPARE(m.value(1).toDouble(), 0.25); // unit price
        QCOMPARE(m.value(2).toDouble(), 2.0);
        QCOMPARE(protocolActions(t).last(), QString("abbrechen Bon : %1").arg(old));

        // The next line goes into the new receipt.
        r.addDepositLine(kEinweg025, 1);
        // The list holds the new line alone, so nothing of the cancelled receipt has come back.
        QCOMPARE(r.lines().size(), 1);
        QCOMPARE(r.selectedRow(), 0);
    }

    void cancelRebooksVouchers() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        const QString out = t.path("data/bon.prn");
        // The "file:" prefix sends the print data to a file in the test's home, where the test can
        // read it back.
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
        Sql::insertRow(t.db->main(), "TBL_GS",
                       {{"GS_CODE", "GS9"}, {"GS_NAME", "Sommer"}, {"GS_STATUS", 0}});
        ReceiptInProgress r(t.session);
        r.open();
        r.addDepositLine(kEinweg025, 1);
        addRawLine(
            t, r.receiptNumber(), "2",
            {{"tpPLU", "GS"}, {"tpProdName", "Gutschein"}, {"tpProdPrice", 5.0}, {"tpEAN", "GS9"}});
        r.refresh();
        QVERIFY(r.cancelReceipt());
        QVERIFY(t.prompts.askedContaining("Der Gutschein GS9 wird zurückgebucht."));
        // Cancelling has to release the voucher as deleting its line does. Otherwise it would stay
        // used up by a receipt that no longer exists.
        QCOMPARE(count(t, "SELECT GS_STATUS FROM TBL_GS WHERE GS_CODE = ?", {"GS9"}), 1);
        QCOMPARE(count(t, "SELECT Count(*) FROM TBL_MONITORING WHERE M_MODE = 3"), 2);
        QVERIFY(protocolActions(t).contains("Gutschein Kopie drucken: GS9"));
        // The copy the protocol records was printed.
        QFile f(out);
        // Opening the file proves that something was printed, and the text checks that the copy
        // bears the name from TBL_GS.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().contains(" Gutschein: Sommer"));
    }

    void derivedRows() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // The first option type gets the number 1, which the option texts below refer to.
        Sql::insertRow(db, "TBL_OPTIONTYPE", {{"OT_Text", "Farbe"}});
        const qint64 b = ReceiptOrders::start(db, *t.clock, "2");
        // One stored line that unfolds into four rows: the article, its options, its deposit and
        // its serial number. The deposit row comes from tpLeergut, which names deposit kind 4 at
        // 1,50.
        addRawLine(t, b, "2",
                   {{"tpPLU", "17"},
                    {"tpProdName", "Kiste Wasser"},
                    {"tpProdPrice", 4.99},
                    {"tpProdVol", 2.0},
                    {"tpLeergut", "4"},
                    {"OPTION1", "1##blau"},
                    {"OPTION2", "1##rot"},
                    {"SerienNr", "A-7"}});
        addRawLine(t, b, "2", {{"tpProdName", ""}});      // no name: not listed
        addRawLine(t, b, "1", {{"tpProdName", "fremd"}}); // another operator
        LineListLoader::Options o;
        o.optionView = true;
        const LineList rows = LineListLoader::load(db, b, "2", o);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1).plu(), QString("OPT"));
        // This key is not the ID of the line the row belongs to. Code that deletes or changes by
        // key must therefore leave option rows out.
        QCOMPARE(rows.at(1).cell(LineRecord::Key), QString("1"));
        // The part before "##" picks the option type and the part behind it is the value, so
        // "1##blau" reads "Farbe blau". Several options are joined into one row.
        QCOMPARE(rows.at(1).cell(LineRecord::Name), QString("Farbe blau | Farbe rot"));
        QCOMPARE(rows.at(2).plu(), QString("PF"));
        QCOMPARE(rows.at(2).cell(LineRecord::Name), QString("Kasten 1,50"));
        // The deposit row takes over the quantity of its article: 2 times 1,50 = 3,00.
        QCOMPARE(rows.at(2).cell(LineRecord::LineTotal), QString("3,00"));
        QCOMPARE(rows.at(2).cell(LineRecord::Ean), QString("4"));
        // The deposit row has no stored line behind it and points to its article through KeyId.
        QCOMPARE(rows.at(2).cell(LineRecord::KeyId), rows.at(0).cell(LineRecord::Key));
        QCOMPARE(rows.at(3).plu(), QString("SNr"));
        QCOMPARE(rows.at(3).cell(LineRecord::Name), QString("A-7"));
        // 2 times 499 cents for the article plus 300 for the deposit. The option and serial number
        // rows add nothing.
        QCOMPARE(LineListLoader::totalCents(rows), qint64(998 + 300));
        QVERIFY(LineListLoader::load(db, b, "2").size() == 3); // no option row without the key
        // Without a receipt number or an operator the list is empty. The loader does not fall back
        // to the lines of others.
        QVERIFY(LineListLoader::load(db, 0, "2").isEmpty());
        QVERIFY(LineListLoader::load(db, b, "").isEmpty());

        // The selection skips option, serial-number and deposit rows.
        t.session.operatorId = "2";
        // refresh() takes the receipt from the session, so open() is not needed here.
        t.session.receiptInProgress = b;
        ReceiptInProgress r(t.session);
        r.refresh();
        // The list ends with a deposit row and a serial number row. Selecting simply the last row
        // would pick one that cannot be edited, so the selection goes back to the article.
        QCOMPARE(r.selectedRow(), 0);
    }

    void visibleColumns() {
        LineListModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The model has a column for each cell of a line, including keys and tax fields the
        // operator does not see. visibleColumns() names the few that are shown.
        QCOMPARE(m.columnCount(), 24);
        QCOMPARE(m.headerData(LineRecord::LineTotal, Qt::Horizontal).toString(), QString("Preis"));
        // With the unit price on show, the heading "Preis" moves to that column and the line total
        // is headed "Gesamt". Otherwise two columns would bear the same name.
        m.setUnitPriceShown(true);
        QCOMPARE(m.headerData(LineRecord::UnitPrice, Qt::Horizontal).toString(), QString("Preis"));
        QCOMPARE(m.headerData(LineRecord::LineTotal, Qt::Horizontal).toString(), QString("Gesamt"));
        QCOMPARE(LineListModel::visibleColumns(true).size(), 4);
        LineRecord r;
        r.set(LineRecord::Name, "Einweg");
        // Two equal records are allowed and stay two rows, since the model does not merge lines.
        m.setLines({r, r});
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.data(m.index(1, LineRecord::Name)).toString(), QString("Einweg"));
    }
};

QTEST_GUILESS_MAIN(TstReceiptInProgress)
#include "tst_receipt_in_progress.moc"
