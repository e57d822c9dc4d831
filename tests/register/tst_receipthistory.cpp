/*
 * Checks the receipt loader and the receipt history against a test database, without a window.
 * Each test builds its own TestHome, stores receipts with addReceipt() and then asks ReceiptLoader
 * directly or drives ReceiptHistory through its public calls. In the history, open() fills the
 * list, search(), searchDates() and scan() replace it, and the receipt shown feeds details(),
 * lines(), reprint() and previewDocument(). The expected lists rest on the fixed day 05.03.2024,
 * and the operator is signed on before the history is built.
 */
#include "TestHome.h"
#include "printing/ReceiptLoader.h"
#include "register/ReceiptHistory.h"
#include "register/VoucherCode.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTest>

namespace {
// Filled by position in braces, by deposit() and by searchByCode(), so a field added anywhere but
// at the end would shift the values there.
struct Line {
    QString plu;
    QString name;
    double price;
    double quantity;
    // Stored as prodEAN. Deposits carry their kind here, such as "3" or "1".
    QString ean;
    // Stored as ProdSerienNr and searched together with the code, which is how "SN-123-X" is found
    // by "123".
    QString serial;
};

// Stores a receipt the way booking does: one head, its lines linked by the head's ID.
qint64 addReceipt(TestHome& t, const QString& number, const QString& operatorId,
                  const QString& datum, double total, const QList<Line>& lines,
                  const QString& artikel = QStringLiteral(" "), const QString& voucher = QString(),
                  const QString& registerId = "1") {
    // The date is text in the form yyyy-MM-dd HH:mm:ss and goes unchanged into the head and its
    // lines. Artikel decides whether the date list shows the receipt: " " is an ordinary one,
    // "Gutschein" is left out. The voucher is the twelve-digit code without its check digit.
    const QSqlDatabase db = t.db->main();
    const qint64 id = Sql::insert(db, "TBL_BESTELLUNGEN",
                                  {{"Rechnungsnr", number},
                                   {"PersonalID", operatorId},
                                   {"Datum", datum},
                                   {"Artikel", artikel},
                                   {"Summe", total},
                                   {"Gegeben", 0.0},
                                   {"Bezahlt", 1},
                                   {"Cashmode", "Bar"},
                                   {"KassenID", registerId},
                                   {"TischText", voucher}});
    // BonNr takes the head's ID and not the receipt number, because numbers repeat: 00007 exists
    // at registers 1 and 2 in one test, and lines linked by number would mix the two.
    for (const Line& l : lines)
        Sql::insertRow(db, "TBL_VWAREN",
                       {{"BonNr", id},
                        {"PLU", l.plu},
                        {"PRODNAME", l.name},
                        {"ProdPrice", l.price},
                        {"PRODVOL", l.quantity},
                        {"ProdTax", 19.0},
                        {"ProdTaxID", 1},
                        {"date", datum},
                        {"KellnerID", operatorId},
                        {"prodEAN", l.ean},
                        {"ProdSerienNr", l.serial},
                        {"KassenID", registerId}});
    return id;
}

// The name is built from the price, so deposits of one price share a name: 0.25 gives "Pfand 0.25"
// and 0.08 gives "Pfand 0.08".
Line deposit(double price = 0.25, double quantity = 1, const QString& kind = "3") {
    return {"LG", QString("Pfand %1").arg(price), price, quantity, kind, QString()};
}

// Keeps the list order and duplicates, so a comparison checks both. The placeholder row of an
// empty result comes out as one empty string and not as an empty list, which is why isNoData()
// covers that case.
QStringList numbers(const ReceiptHistoryModel& m) {
    QStringList out;
    for (const auto& r : m.rows())
        out << r.number.trimmed();
    return out;
}

// An empty result is not an empty model: it has a single row whose date reads "Keine" and whose
// total reads "Daten". The count is checked first, so row(0) is not read from a model without
// rows.
bool isNoData(const ReceiptHistoryModel& m) {
    return m.rowCount() == 1 && m.row(0).number == " " && m.row(0).date == "Keine" &&
           m.row(0).total == "Daten";
}
} // namespace

// Qt Test runs the private slots; one ending in _data runs before its namesake and supplies its
// rows. No data passes from one test to the next.
class TstReceiptHistory : public QObject {
    Q_OBJECT

    // Operator 2 signed on at register 1 of a fresh database.
    static void signOn(TestHome& t, const QString& op = "2") { t.session.operatorId = op; }
    // With the value 0 the operator sees only receipts of their own. PersonalID is compared as a
    // number, hence toInt(); an operator without a row in TBL_PERSONAL changes nothing, since the
    // update then matches no row.
    static void setRight16(TestHome& t, const QString& op, int value) {
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET UserSetting16 = ? WHERE PersonalID = ?",
                  {value, op.toInt()});
    }

private slots:
    // Supplies the "engine" column that QFETCH reads, so the test runs once per row, with a
    // TestHome on that engine.
    void loadHeadAndGroupedLines_data() { TestHome::addEngineRows(); }
    void loadHeadAndGroupedLines() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Three single returns of the same deposit, one at another price, one of another kind;
        // stored out of code order.
        const qint64 id =
            addReceipt(t, "00007", "2", "2024-03-05 10:11:12", 1.08,
                       {deposit(0.25, 1, "3"), deposit(0.08, 2, "1"), deposit(0.25, 1, "3"),
                        deposit(0.25, 1, "3"), deposit(0.15, 0, "3")},
                       " ", "290000700108");
        // The same number at register 2 with another total: a loader that ignored its register
        // could return 9 here instead of 1.08.
        addReceipt(t, "00007", "2", "2024-03-05 10:11:12", 9, {deposit()}, " ", "", "2");
        const ReceiptLoader loader(t.db->main(), "1");

        // The flag chooses the key: true looks up the receipt number, false the head's ID.
        const ReceiptHeadRecord byNumber = loader.loadReceiptHead("00007", true);
        QVERIFY(byNumber.found);
        QCOMPARE(byNumber.id, QString::number(id));
        // The total is the one stored in the head, not a sum over the lines, which would be 3 x
        // 0.25 + 2 x 0.08 + 0 = 0.91.
        QCOMPARE(byNumber.total, 1.08);
        QCOMPARE(byNumber.registerId, QString("1"));
        QCOMPARE(byNumber.tischText, QString("290000700108"));
        QCOMPARE(byNumber.date, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));
        QCOMPARE(loader.loadReceiptHead(QString::number(id), false).number, QString("00007"));
        QVERIFY(!loader.loadReceiptHead("00008", true).found);
        // Text that is no number is accepted as an ID and finds no head.
        QVERIFY(!loader.loadReceiptHead("x'; --", false).found);

        const LineList lines = loader.loadReceiptLines(QString::number(id));
        // Five stored lines become three: kind 1 comes first, then the two prices of kind 3, with
        // 0,25, which was stored earlier, ahead of 0,15.
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0].cell(LineRecord::Ean), QString("1"));
        QCOMPARE(lines[0].cell(LineRecord::Quantity), QString("2"));
        QCOMPARE(lines[0].cell(LineRecord::LineTotal), QString("0,16"));
        // The three 0,25 returns become one row with the summed quantity.
        QCOMPARE(lines[1].cell(LineRecord::Quantity), QString("3"));
        QCOMPARE(lines[1].cell(LineRecord::UnitPrice), QString("0,25"));
        QCOMPARE(lines[1].cell(LineRecord::LineTotal), QString("0,75"));
        QCOMPARE(lines[1].cell(LineRecord::Rate), QString("19"));
        QCOMPARE(lines[1].cell(LineRecord::Rate2), QString("19"));
        QCOMPARE(lines[1].cell(LineRecord::TaxKey1), QString("1"));
        QCOMPARE(lines[1].cell(LineRecord::Leergut), QString("0"));
        QCOMPARE(lines[1].cell(LineRecord::Plu), QString("LG"));
        QCOMPARE(lines[2].cell(LineRecord::UnitPrice), QString("0,15"));
        // A line with quantity 0 is not dropped; it keeps a row of its own.
        QCOMPARE(lines[2].cell(LineRecord::Quantity), QString("0"));
        QCOMPARE(lines[2].cell(LineRecord::LineTotal), QString("0,00"));
        // The key of a group is its first stored line.
        QVERIFY(lines[1].cell(LineRecord::Key).toLongLong() <
                lines[2].cell(LineRecord::Key).toLongLong());
    }

    void dateListRightsAndVouchers_data() { TestHome::addEngineRows(); }
    void dateListRightsAndVouchers() {
        QFETCH(QString, engine);
        TestHome t(engine); // today is 05.03.2024
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        // Two receipts one second apart on either side of midnight check the edges of the day:
        // 23:59:59 belongs to the 4th, 00:00:00 already to the 5th.
        addReceipt(t, "00001", "2", "2024-03-04 23:59:59", 1, {deposit()});
        addReceipt(t, "00002", "2", "2024-03-05 00:00:00", 1, {deposit()});
        // The next three each try one filter: the operator, the voucher mark and the register.
        addReceipt(t, "00003", "3", "2024-03-05 14:00:00", 1, {deposit()});
        addReceipt(t, "00004", "2", "2024-03-05 14:01:00", 5, {deposit()}, "Gutschein");
        addReceipt(t, "00005", "2", "2024-03-05 14:02:00", 1, {deposit()}, " ", "", "2");

        ReceiptHistory h(t.session);
        // Watches the model's signals and indexes while it lives and reports a breach as a test
        // failure. It is declared after the history and so destroyed before the model it watches.
        QAbstractItemModelTester tester(&h.receipts(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        h.open();
        QVERIFY(h.listVisible());
        QVERIFY(!h.errorVisible());
        // Today's receipts of every operator of this register, no voucher, oldest first.
        QCOMPARE(numbers(h.receipts()), QStringList({"00002", "00003"}));
        QCOMPARE(h.receipts().row(0).date, QString("05.03.2024"));
        QCOMPARE(h.receipts().row(0).total, QString("1,00"));
        QCOMPARE(h.receipts().row(0).payment, QString("Bar"));
        QCOMPARE(h.receipts().headerData(1, Qt::Horizontal).toString(), QString("RE-Nr."));

        // Both days belong to the range, the first one up to its last second.
        QVERIFY(h.searchDates("04.03.2024", "05.03.2024"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00001", "00002", "00003"}));
        // The voucher is not in the date list but is found by its number.
        QVERIFY(h.search("00004", ""));
        QCOMPARE(numbers(h.receipts()), QStringList({"00004"}));
        QCOMPARE(h.details().number, QString("00004"));

        // Without the right: only the operator's own receipts, also by number.
        setRight16(t, "2", 0);
        // Builds the list again under the changed right; before, 00003 of operator 3 was in it
        // too.
        h.open();
        QCOMPARE(numbers(h.receipts()), QStringList({"00002"}));
        // A search that finds nothing still returns true; false means that the input could not be
        // searched, as with empty boxes or inverted dates.
        QVERIFY(h.search("00003", ""));
        QVERIFY(isNoData(h.receipts()));
        // The second date may be empty. The receipts are all of 2024, so only the placeholder row
        // remains.
        QVERIFY(h.searchDates("01.01.2025", ""));
        QVERIFY(isNoData(h.receipts()));

        // Nor are another operator's receipt details shown or printed again, whether its
        // number is typed or scanned; the operator's own receipt still is.
        QStringList printed;
        // Takes the place of the printing, so that an unwanted copy shows up in the list.
        h.setReprinter([&](const QString& number, int, const QString&) { printed << number; });
        h.open();
        QVERIFY(h.search("00003", ""));
        QVERIFY(h.lines().isEmpty());
        QVERIFY(h.details().number != "00003");
        // 00004 was shown earlier in this test; were it still the shown receipt, it would be
        // copied here and the result would not be 0.
        QCOMPARE(h.reprint(), 0);
        // The code reads 29, then 00003, then 00100 for 1,00. No receipt stores it, so the scan
        // goes by the number, and the operator check has to hold on that path too.
        QVERIFY(h.scan("2900003001000"));
        QVERIFY(h.lines().isEmpty());
        QCOMPARE(h.reprint(), 0);
        QVERIFY(printed.isEmpty());
        QVERIFY(h.search("00002", ""));
        QCOMPARE(h.details().number, QString("00002"));
        QCOMPARE(h.reprint(), 1);
        QCOMPARE(printed, QStringList({"00002"}));
    }

    void invertedDatesAndEmptyBoxes() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        addReceipt(t, "00001", "2", "2024-03-05 10:00:00", 1, {deposit()});
        ReceiptHistory h(t.session);
        h.open();
        QVERIFY(!h.searchDates("10.05.2024", "09.05.2024"));
        QVERIFY(h.datesMarked());
        QCOMPARE(numbers(h.receipts()), QStringList({"00001"})); // the list stays as it was
        // true sets the "from" date. Picking a new date takes the marks away at once, without
        // another search.
        h.pickDate(true, QDate(2024, 3, 1));
        QVERIFY(!h.datesMarked());
        QCOMPARE(h.pickedFrom(), QDate(2024, 3, 1));

        // Blanks count as empty, so this is no search for a number made of spaces.
        QVERIFY(!h.search("  ", " "));
        QVERIFY(h.boxesMarked());
        QVERIFY(h.errorVisible());
        QCOMPARE(h.errorText(), QString("Geben Sie bitte Ihre Bon-Nummer ein!"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00001"}));
        // One successful search takes back what the failed one left, the marks and the error text,
        // and keeps the number for later.
        QVERIFY(h.search("00001", ""));
        QVERIFY(!h.boxesMarked());
        QVERIFY(!h.errorVisible());
        QCOMPARE(h.rememberedNumber(), QString("00001"));
    }

    void searchByCode_data() { TestHome::addEngineRows(); }
    void searchByCode() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        const QString d = "2024-03-05 10:00:00";
        // Both codes contain "123", 41230 in the middle and 9123 at the end, and each line counts
        // as a hit.
        addReceipt(t, "00001", "2", d, 1,
                   {{"LG", "A", 0.25, 1, "41230", ""}, {"LG", "B", 0.08, 1, "9123", ""}});
        // Only the serial number matches; the code 77 does not.
        addReceipt(t, "00002", "2", d, 1, {{"17", "Artikel", 1, 1, "77", "SN-123-X"}});
        // This code and the next hold the SQL wildcards. Taken as a pattern, "1%3" would also
        // match 41230, 9123 and 12_3, and "_" would match any code that is not empty.
        addReceipt(t, "00003", "2", d, 1, {{"LG", "C", 0.25, 1, "1%3", ""}});
        addReceipt(t, "00004", "2", d, 1, {{"LG", "D", 0.25, 1, "12_3", "ab"}});
        ReceiptHistory h(t.session);
        h.open();

        // Every receipt with a line whose serial number or code contains "123"; a receipt
        // with two such lines twice.
        QVERIFY(h.search("", "123"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00001", "00001", "00002"}));
        // Code and number together.
        QVERIFY(h.search("00002", "123"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00002"}));
        // Wildcards in the code are taken literally.
        QVERIFY(h.search("", "1%3"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00003"}));
        QVERIFY(h.search("", "_"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00004"}));
        // Upper and lower case are equal, whichever engine runs the query: "AB" finds the serial
        // number "ab".
        QVERIFY(h.search("", "AB"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00004"}));
        // Quotes are ordinary characters of the search text, and no line contains this one.
        QVERIFY(h.search("", "' OR ''='"));
        QVERIFY(isNoData(h.receipts()));
    }

    void scans_data() { TestHome::addEngineRows(); }
    void scans() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        const QString d = "2024-03-05 10:00:00";
        // The code reads 29, then 00042 as the number, then 00343 for 3,43; the check digit is not
        // stored.
        addReceipt(t, "00042", "2", d, 3.43, {deposit(3.43)}, " ", "290004200343");
        addReceipt(t, "20034", "2", d, 1, {deposit()});
        // A number too long for the code: the voucher holds its last five digits only.
        addReceipt(t, "100815", "2", d, 0.25, {deposit()}, " ", "290081500025");
        // The receipt that the digits 00815 name directly. Stored codes must be tried before the
        // digits, or the scan meant for 100815 would end here. Its January date shows that a scan
        // is not limited to today.
        addReceipt(t, "00815", "2", "2024-01-01 10:00:00", 0.5, {deposit(0.5)});
        ReceiptHistory h(t.session);
        h.open();

        // 11 characters are no scan.
        QVERIFY(!h.scan("29000420034"));
        // A voucher this register printed (13 digits with the check digit).
        QVERIFY(h.scan("2900042003434"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00042"}));
        QCOMPARE(h.details().number, QString("00042"));
        QCOMPARE(h.details().total, QString("Summe: 3,43"));
        QCOMPARE(h.rememberedNumber(), QString("00042"));
        // The stored code finds the receipt whose number did not fit.
        QVERIFY(h.scan("2900815000257"));
        QCOMPARE(numbers(h.receipts()), QStringList({"100815"}));
        // A voucher whose code is not stored: the digits after the prefix.
        QVERIFY(h.scan("2900815000505"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00815"}));
        // Another barcode of 13 characters: characters 7 to 11.
        QVERIFY(h.scan("4000002003400"));
        QCOMPARE(numbers(h.receipts()), QStringList({"20034"}));
        QCOMPARE(h.numberFromScan("ABCDEF12345XYZ"), QString("12345"));
    }

    // After receipt 99999 the number field of the code wraps: receipts 00001 and 100001 of the
    // same amount carry the same code. A scan never shows one of them as if it were the only
    // one: both are listed with their dates; another register's receipt is not.
    void scanOfARepeatedCodeListsEveryReceipt_data() { TestHome::addEngineRows(); }
    void scanOfARepeatedCodeListsEveryReceipt() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        // 00001 and 100001 both leave 00001 in the five-digit number field, and 0,25 gives 00025.
        const QString code = "290000100025";
        addReceipt(t, "00001", "2", "2023-01-02 10:00:00", 0.25, {deposit()}, " ", code);
        addReceipt(t, "100001", "2", "2024-03-05 11:00:00", 0.25, {deposit()}, " ", code);
        addReceipt(t, "00001", "2", "2024-03-05 12:00:00", 0.25, {deposit()}, " ", code, "2");
        addReceipt(t, "100002", "2", "2024-03-05 12:00:00", 0.25, {deposit()}, " ", "290000200025");
        ReceiptHistory h(t.session);
        h.open();
        QVERIFY(h.scan(code + "3"));
        QCOMPARE(numbers(h.receipts()), QStringList({"00001", "100001"}));
        QCOMPARE(h.receipts().rows().at(0).date, QString("02.01.2023"));
        QCOMPARE(h.receipts().rows().at(1).date, QString("05.03.2024"));
        // The scan succeeded, yet the text shows: it tells the operator that a choice is still to
        // be made.
        QVERIFY(h.errorVisible());
        QCOMPARE(h.errorText(), ReceiptHistory::kSeveralReceiptsText);
        // The operator chooses by the date.
        h.showRow(1);
        QCOMPARE(h.details().number, QString("100001"));
        // A code only one receipt carries shows that receipt at once.
        QVERIFY(h.scan("2900002000255"));
        QCOMPARE(numbers(h.receipts()), QStringList({"100002"}));
        QCOMPARE(h.details().number, QString("100002"));
        // The text of the scan before must go, or it would claim several receipts where there is
        // one.
        QVERIFY(!h.errorVisible());
    }

    void details() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        // The key column of this table is KID, so the call names it. The head refers to that key,
        // while the details show the customer number from KNUMMER.
        const qint64 kid = Sql::insert(t.db->main(), "TBL_KUNDEN", {{"KNUMMER", "K-77"}}, "KID");
        // Booked by operator 3 and viewed by operator 2: the details name the one who booked it.
        const qint64 withCustomer =
            addReceipt(t, "00001", "3", "2024-03-05 09:08:07", 1234.5, {deposit()});
        Sql::exec(t.db->main(), "UPDATE TBL_BESTELLUNGEN SET KUNDENID = ? WHERE ID = ?",
                  {kid, withCustomer});
        addReceipt(t, "00002", "2", "2024-03-05 09:10:00", 0, {});
        ReceiptHistory h(t.session);
        h.open();
        h.showRow(0);
        QVERIFY(h.detailsVisible());
        QCOMPARE(h.details().number, QString("00001"));
        QCOMPARE(h.details().date, QString("05.03.2024"));
        QCOMPARE(h.details().time, QString("Zeit: 09:08:07"));
        QCOMPARE(h.details().operatorText, QString("Bediener: 3"));
        QCOMPARE(h.details().total, QString("Summe: 1.234,50"));
        QCOMPARE(h.details().customer, QString("Kunden-Nr.: K-77"));
        QCOMPARE(h.lines().size(), 1);

        // A number without a head leaves the details as they were.
        h.showDetails("09999", true);
        QCOMPARE(h.details().number, QString("00001"));
        QVERIFY(h.detailsVisible());
        // A head without lines.
        h.showDetails("00002", true);
        // Unlike an unknown number, a head without lines hides the details shown before and names
        // the receipt in the error.
        QVERIFY(!h.detailsVisible());
        QVERIFY(h.errorVisible());
        QCOMPARE(h.errorText(), QString("Es wurde Bon Nr.: 00002 nicht gefunden."));
    }

    void reprintOnRoutedSlots_data() { TestHome::addEngineRows(); }
    void reprintOnRoutedSlots() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        addReceipt(t, "00042", "2", "2024-03-05 10:00:00", 3.43, {deposit(3.43)}, " ",
                   "290004200343");
        // Slots 1 and 3 are routed. The gap at 2 shows that copies keep their slot numbers and do
        // not simply count up.
        t.settings->writeConfigValue("DRUCKER", "PrintRechnung1", "1");
        t.settings->writeConfigValue("DRUCKER", "PrintRechnung2", "0");
        t.settings->writeConfigValue("DRUCKER", "PrintRechnung3", "1");
        QStringList calls;
        ReceiptHistory h(t.session);
        h.setReprinter([&](const QString& number, int slot, const QString& digits) {
            calls << QString("%1/%2/%3").arg(number).arg(slot).arg(digits);
        });
        h.open();
        QCOMPARE(h.reprint(), 0); // nothing shown yet: nothing printed
        QVERIFY(calls.isEmpty());
        QVERIFY(h.search("00042", ""));
        QCOMPARE(h.reprint(), 2);
        QCOMPARE(calls, QStringList({"00042/1/290004200343", "00042/3/290004200343"}));
        // The log gets one entry for the whole reprint, not one per copy, with the number and the
        // payment.
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                             {"Rechnungskopie drucken: 00042| Bar"})
                     .toInt(),
                 1);
    }

    // The preview of the shown receipt is the document a copy sends to the first routed slot:
    // compared with what the printer received.
    void previewIsTheCopySent() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        signOn(t);
        addReceipt(t, "00042", "2", "2024-03-05 10:00:00", 3.43, {deposit(3.43)}, " ",
                   "290004200343");
        const QString out = t.path("data/copy.prn");
        // Slot 1 is off, so the first routed slot is 2.
        t.settings->writeConfigValue("DRUCKER", "PrintRechnung1", "0");
        t.settings->writeConfigValue("DRUCKER", "PrintRechnung2", "1");
        t.settings->writeConfigValue("DRUCKER", "BonPrinterPort2", "1");
        // "file:" sends the output of slot 2 to a file, so that it can be read back below.
        t.settings->writeConfigValue("DRUCKER", "BonPrinter2", "file:" + out);
        ReceiptHistory h(t.session);
        h.open();
        // Starts at 0, so the 2 found later proves that the call filled it in.
        int slot = 0;
        QVERIFY(h.previewDocument(&slot).isEmpty()); // nothing shown yet
        QVERIFY(h.search("00042", ""));
        const QByteArray preview = h.previewDocument(&slot);
        QCOMPARE(slot, 2);
        // No reprinter is set here, so the copy goes to the configured printer itself. The file is
        // read right afterwards, so it must be complete when reprint() returns.
        QCOMPARE(h.reprint(), 1);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), preview);
        // Without this, two documents that both lack the voucher code would pass as equal.
        QVERIFY(preview.contains("290004200343"));
    }
};

// A core application without a GUI is enough here, as no widget is used. The moc include after it
// is needed because a class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TstReceiptHistory)
#include "tst_receipthistory.moc"
