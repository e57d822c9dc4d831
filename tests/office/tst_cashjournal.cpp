/*
 * Tests the cash journal window, its list model, the export and the printouts against receipts
 * stored in a test database. Most cases build a Journal, which fills the database, and then a
 * CashJournalWindow, which runs its first search while it is being built, so stored data has to be
 * in place before that. The tests drive the widgets by object name and read the outcome from the
 * model, the labels, the written files or the protocol table. Dialogs are answered by the
 * fixture's prompts object, which hands out queued answers and records what was asked. Cases with
 * an engine column run once for each engine row.
 */
#include "PagePdf.h"
#include "PdfText.h"
#include "StoredReceipts.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/Cp1252.h"
#include "foundation/Sql.h"
#include "office/windows/CashJournalWindow.h"
#include "printing/ReceiptLoader.h"
#include "printing/ReceiptPrinter.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"
#include "printing/windows/PrintListGrid.h"
#include "ui/windows/DatePeriodPicker.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// The fixture's clock: 05.03.2024 14:07:31. The journal opens on 04.03.2024 00:00:00 to now.
QDateTime at(int day, int hour, int minute = 0) {
    // Seconds are zero, so at(4, 9) is 04.03.2024 09:00:00, the exact text the list and the export
    // are compared with.
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute));
}

// Stores three receipts with four lines in all, three of them inside the opening period. Row
// counts, sums and receipt numbers expected further down are worked out from these rows, so a
// change here has to be carried through those tests. Tests declare the Journal before the window,
// so the window is destroyed first, while the session it was given still exists.
struct Journal {
    explicit Journal(const QString& engine) : t(engine) {
        // After a failed setup the fixture stays without receipts; each test that uses it checks
        // j.t.ok() before anything else.
        if (!t.ok())
            return;
        // An UPDATE adds no rows, so operators 1 to 3 must already exist. The Bediener column
        // shows these logins: lines of operator 2 read "Kasse", the one of operator 3 reads
        // "Anna".
        for (auto [id, login] : {std::pair{1, "Chef"}, {2, "Kasse"}, {3, "Anna"}})
            Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET Login = ? WHERE PersonalID = ?",
                      {QString::fromLatin1(login), id});
        // The order of the calls below decides the receipt numbers: the tests look for "00002" and
        // "00003", so a receipt added in between would shift them.
        StoredReceipts r(t.db->main());
        // 00001: an old sale, before the period.
        r.addLine(r.addSale("2", at(3, 12)), {});
        // 00002: operator 2, three bottles and a crate.
        StoredReceipts::Head sale;
        // Head and line carry separate times. Both are set to the same moment so that the receipt
        // and its lines fall into the same period.
        sale.datum = at(4, 9);
        sale.cashmode = "Bar";
        const qint64 s2 = r.addReceipt(sale);
        StoredReceipts::Line bottle;
        bottle.date = at(4, 9);
        bottle.ean = "4001234567890";
        // Name, price and tax rate stay at the defaults of Line, which the list shows as "Mehrweg
        // 0,15", 0,15 and 19 %. Three pieces make a line total of 0,45, different from the unit
        // price.
        bottle.quantity = 3;
        r.addLine(s2, bottle);
        StoredReceipts::Line crate;
        // The semicolon is there for the export, where it would split the field in two if it were
        // not quoted.
        crate.name = "Kiste; 20 x 0,5";
        crate.price = 3.1;
        crate.date = at(4, 9);
        r.addLine(s2, crate);
        // 00003: operator 3, a cash withdrawal with a customer text.
        StoredReceipts::Head out;
        out.operatorId = "3";
        out.datum = at(5, 10);
        out.ausgabe = true;
        out.cashmode = "Bar";
        // The list joins this text to the line's name, giving "Auszahlung: Porto".
        out.kundenText = "Porto";
        const qint64 s3 = r.addReceipt(out);
        StoredReceipts::Line payout;
        payout.plu = "AUS";
        payout.name = "Auszahlung";
        payout.price = 2;
        // At rate 0 the 2,00 add to the gross sum but bring no tax.
        payout.rate = 0;
        payout.date = at(5, 10);
        r.addLine(s3, payout);
    }
    // Holds the database, the settings, the session and the prompts the tests reach through j.t.
    TestHome t;
};

// Collects one column from top to bottom as displayed, which lets a test check filter and order in
// one comparison. The model reads its rows in batches, so without fetchAll() a long list would be
// compared only up to the last batch read.
QStringList column(CashJournalModel& m, int c) {
    m.fetchAll();
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.rowTexts(r).at(c);
    return out;
}

// Gives null when no child has both this name and this type. Most callers use the result at once,
// so renaming a widget or changing its class means changing the names here too.
template <typename T> T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(QLatin1String(name));
}
} // namespace

// Qt Test calls a slot ending in _data before the test of the same name and then runs that test
// once for each row it added. Tests without such a slot run once.
class TstCashJournal : public QObject {
    Q_OBJECT
private slots:
    void opening_data() { TestHome::addEngineRows(); }
    void opening();
    void operatorFilter_data() { TestHome::addEngineRows(); }
    void operatorFilter();
    void sorting_data() { TestHome::addEngineRows(); }
    void sorting();
    void periodCheck_data();
    void periodCheck();
    void calendarPanel();
    void totalsRoundEachLine();
    void exportFile_data() { TestHome::addEngineRows(); }
    void exportFile();
    void exportFailures();
    void reprint_data() { TestHome::addEngineRows(); }
    void reprint();
    void printDialogCancelled();
    void printedList();
    void modelContract();
};

// Opening: yesterday 00:00:00 to now, all operators, by time; the lines with their twelve
// columns, the totals and the status bar.
void TstCashJournal::opening() {
    QFETCH(QString, engine);
    Journal j(engine);
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    // The window reports its status during construction, so the variable the callback writes to
    // has to exist before the window does.
    QStringList status;
    CashJournalWindow w(j.t.session, [&](const QString& a, const QString& b) { status = {a, b}; });
    QCOMPARE(w.objectName(), QStringLiteral("of_frmKassenjournal"));
    QCOMPARE(child<QLineEdit>(w, "txtUserDatumVon1")->text(),
             QStringLiteral("04.03.2024 00:00:00"));
    QCOMPARE(child<QLineEdit>(w, "txtUserDatumBis1")->text(),
             QStringLiteral("05.03.2024 14:07:31"));
    QCOMPARE(status,
             (QStringList{"Kassenjournal", " von 04.03.2024 00:00:00 bis 05.03.2024 14:07:31"}));

    CashJournalModel& m = w.journal().model();
    m.fetchAll();
    QCOMPARE(m.rowCount(), 3);
    // The receipt key at index 10 is assigned by the database, so the row is compared with its own
    // value there. The check that both lines of 00002 carry the same key follows below.
    QCOMPARE(m.rowTexts(0),
             (QStringList{"04.03.2024 09:00:00", "4001234567890", "Mehrweg 0,15", "0,15", "3", "19",
                          "0,45", "Kasse", "00002", "Bar", m.rowTexts(0).at(10), "1"}));
    QCOMPARE(m.rowTexts(1).mid(0, 7), (QStringList{"04.03.2024 09:00:00", "", "Kiste; 20 x 0,5",
                                                   "3,10", "1", "19", "3,10"}));
    // The cash withdrawal says what for, and is of kind 2.
    QCOMPARE(m.rowTexts(2).at(CashJournalModel::Artikel), QStringLiteral("Auszahlung: Porto"));
    QCOMPARE(m.rowTexts(2).at(CashJournalModel::Bediener), QStringLiteral("Anna"));
    QCOMPARE(m.rowTexts(2).at(CashJournalModel::LineKind), QStringLiteral("2"));
    QCOMPARE(m.rowTexts(0).at(CashJournalModel::ReceiptKey), m.rowTexts(1).at(10));

    QTableView* list = child<QTableView>(w, "LvKJ");
    // The model keeps the receipt key and the line kind as columns of their own; the view only
    // hides them, so code can still read them from a row.
    QVERIFY(list->isColumnHidden(CashJournalModel::ReceiptKey));
    QVERIFY(list->isColumnHidden(CashJournalModel::LineKind));
    QVERIFY(!list->isColumnHidden(CashJournalModel::Zahlung));
    // 0,45 + 3,10 + 2,00; tax 0,07 + 0,49 + 0.
    QCOMPARE(child<QLabel>(w, "lblGesamt")->text(), QStringLiteral("Gesamt: 5,55 EUR"));
    // Prices include the tax, so a line's share is total x rate / (100 + rate): 0,45 x 19 / 119 =
    // 0,072 gives 0,07, and 3,10 x 19 / 119 = 0,495 gives 0,49. The net sum is the rest, 5,55 -
    // 0,56 = 4,99.
    QCOMPARE(child<QLabel>(w, "lblMwSt")->text(), QStringLiteral("inkl. Mwst 0,56 EUR"));
    QCOMPARE(child<QLabel>(w, "lblOhneMwSt")->text(), QStringLiteral("ohne MwSt.: 4,99 EUR"));

    auto* ops = child<QComboBox>(w, "cmbPersonal");
    QCOMPARE(ops->itemText(0), QStringLiteral("  --  alle  --"));
    // Index 0 stands for all operators, so operator 2 is expected at index 2, after operator 1.
    QVERIFY(ops->itemText(2).startsWith("2 - "));
    QCOMPARE(ops->currentIndex(), 0);
    // Both buttons act on a chosen line, and none is chosen right after opening.
    QVERIFY(!child<QPushButton>(w, "cmdBonDrucken")->isEnabled());
    QVERIFY(!child<QPushButton>(w, "cmdA4Rechnung")->isEnabled());
    for (const char* name : {"ImageSuchen", "ImageDrucken", "ImageExport"}) {
        QToolButton* b = child<QToolButton>(w, name);
        // Stops with the widget's name if the button is not found, before the pointer is used.
        QVERIFY2(b, name);
        QVERIFY(!b->accessibleName().isEmpty());
        // An icon button has to show a cursor other than the plain arrow.
        QCOMPARE(b->cursor().shape() == Qt::ArrowCursor, false);
    }
}

// Choosing an operator and searching lists only that operator's lines and keeps the choice.
void TstCashJournal::operatorFilter() {
    QFETCH(QString, engine);
    Journal j(engine);
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    auto* ops = child<QComboBox>(w, "cmbPersonal");
    // The entries carry the operator's id as their data. Looking it up there keeps the test
    // independent of the entry's position and text.
    ops->setCurrentIndex(ops->findData(qint64(3)));
    QTest::mouseClick(child<QToolButton>(w, "ImageSuchen"), Qt::LeftButton);
    // Of the three lines in the period only the withdrawal belongs to operator 3, so one row is
    // left and the total drops from 5,55 to 2,00.
    QCOMPARE(column(w.journal().model(), CashJournalModel::Bediener), QStringList{"Anna"});
    QCOMPARE(ops->currentData().toLongLong(), 3);
    QCOMPARE(child<QLabel>(w, "lblGesamt")->text(), QStringLiteral("Gesamt: 2,00 EUR"));
    // Back to the entry for all operators; the search has to bring back the full three rows, not
    // filter the shortened list further.
    ops->setCurrentIndex(0);
    w.search();
    QCOMPARE(w.journal().model().rowCount(), 3);
}

// A heading click sorts by that column and toggles the direction; "Gesamt" sorts by the unit
// price, not by the line total.
void TstCashJournal::sorting() {
    QFETCH(QString, engine);
    Journal j(engine);
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    // Clicks need real geometry: the header has to be laid out, and wide enough that the columns
    // clicked below lie inside its viewport.
    w.resize(1200, 800);
    w.show();
    QHeaderView* header = w.list()->horizontalHeader();
    CashJournalModel& m = w.journal().model();
    // Sends a real mouse click to the header's viewport, just inside the left edge of section c.
    // The position is asked for on each click, so column widths may change in between.
    const auto click = [&](int c) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 5, header->height() / 2));
    };
    // The direction flips with each click, even when the column changes. The four clicks below
    // give ascending, descending, ascending and descending, so adding or removing one reverses the
    // results after it.
    click(CashJournalModel::Preis);
    QVERIFY(!w.journal().descending());
    QCOMPARE(column(m, CashJournalModel::Preis), (QStringList{"0,15", "2,00", "3,10"}));
    click(CashJournalModel::Preis);
    QVERIFY(w.journal().descending());
    QCOMPARE(column(m, CashJournalModel::Preis), (QStringList{"3,10", "2,00", "0,15"}));
    // Totals 0,45 / 3,10 / 2,00 would sort otherwise.
    click(CashJournalModel::Gesamt);
    QCOMPARE(column(m, CashJournalModel::Gesamt), (QStringList{"0,45", "2,00", "3,10"}));
    click(CashJournalModel::Bonnr);
    // Fourth click, therefore descending: the withdrawal 00003 comes before the two lines of
    // 00002.
    QCOMPARE(column(m, CashJournalModel::Bonnr), (QStringList{"00003", "00002", "00002"}));
    // The fixed list of sort fields; other columns sort by the line's time.
    QCOMPARE(CashJournalModel::sortField(CashJournalModel::Gesamt),
             CashJournalModel::sortField(CashJournalModel::Preis));
    QCOMPARE(CashJournalModel::sortField(CashJournalModel::LineKind),
             CashJournalModel::sortField(CashJournalModel::Datum));
}

// For refused input the expected 3 rows are those loaded at opening, which must stay in the list.
// For accepted input the number is the result of the new search.
void TstCashJournal::periodCheck_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("rows");
    QTest::newRow("inverted") << "05.03.2024 12:00:00"
                              << "05.03.2024 11:00:00" << true << 3;
    QTest::newRow("not a date") << "gestern"
                                << "05.03.2024 11:00:00" << true << 3;
    // The text has the right shape, but February has no 31st day. The empty end is not the reason
    // for the refusal, since an empty field means no limit.
    QTest::newRow("half a date") << "31.02.2024 00:00:00"
                                 << "" << true << 3;
    // The field is read as a date, so text with quotes in it fails like any other text that is no
    // date.
    QTest::newRow("quote in the field") << "04.03.2024' OR '1'='1"
                                        << "" << true << 3;
    // Only the withdrawal of 05.03. at 10:00 falls on this day.
    QTest::newRow("one day") << "05.03.2024 00:00:00"
                             << "05.03.2024 23:59:59" << false << 1;
    // With no start the old receipt 00001 comes in as well: its one line and the two of 00002 make
    // 3, while the withdrawal on 05.03. is left out.
    QTest::newRow("open end") << ""
                              << "04.03.2024 23:00:00" << false << 3;
}

// The period is read as date and time: an inverted period or a text that is no date turns
// both fields light red and loads nothing; a good period clears the mark.
void TstCashJournal::periodCheck() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    QFETCH(int, rows);
    Journal j("sqlite");
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    auto* f = child<QLineEdit>(w, "txtUserDatumVon1");
    auto* t = child<QLineEdit>(w, "txtUserDatumBis1");
    // Setting the text does not search; the list still holds the rows from opening until search()
    // is called.
    f->setText(from);
    t->setText(to);
    w.search();
    QCOMPARE(w.journal().model().rowCount(), rows);
    const QColor red = CashJournal::markColour();
    QCOMPARE(red, QColor(255, 192, 192));
    // Both fields have to agree with the expectation, even if only one of them holds the bad text.
    for (QLineEdit* e : {f, t})
        QCOMPARE(e->styleSheet().contains(red.name()), refused);
    // The second search runs in the same window, because the mark has to disappear from a field
    // that already carries it.
    if (refused) {
        f->setText("04.03.2024 00:00:00");
        t->setText("05.03.2024 14:00:00");
        w.search();
        QVERIFY(!f->styleSheet().contains(red.name()));
    }
}

// Clicking a period field opens the panel preset to yesterday 00:00 and today now;
// "übernehmen" fills the fields and searches; an inverted choice is refused.
void TstCashJournal::calendarPanel() {
    Journal j("sqlite");
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    w.resize(1200, 800);
    // A child widget counts as visible only if its window is shown, so without this the checks on
    // the panel would fail.
    w.show();
    auto* panel = child<QFrame>(w, "frmZeitraum");
    QVERIFY(!panel->isVisible());
    QTest::mouseClick(child<QLineEdit>(w, "txtUserDatumBis1"), Qt::LeftButton);
    QVERIFY(panel->isVisible());
    auto* dates = panel->findChild<DatePeriodPicker*>();
    QCOMPARE(dates->date(DatePeriodPicker::Field::From), QDate(2024, 3, 4));
    QCOMPARE(dates->date(DatePeriodPicker::Field::To), QDate(2024, 3, 5));
    QCOMPARE(child<QComboBox>(w, "cmbZeitVon")->currentText(), QStringLiteral("00:00"));
    // One entry for each half hour of the day: 24 x 2 = 48.
    QCOMPARE(child<QComboBox>(w, "cmbZeitVon")->count(), 48);
    // The panel works in hours and minutes. The clock's 14:07:31 becomes 14:07 here, and the end
    // field reads 14:07:00 after the choice is taken over.
    QCOMPARE(child<QLineEdit>(w, "txtZeitBis")->text(), QStringLiteral("14:07"));

    // pick() sets the date of the field whose calendar was opened last, so openCalendar() has to
    // come first.
    dates->openCalendar(DatePeriodPicker::Field::From);
    dates->pick(QDate(2024, 3, 5));
    child<QComboBox>(w, "cmbZeitVon")->setCurrentText("09:30");
    QTest::mouseClick(child<QPushButton>(w, "cmdUebernehmen"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(child<QLineEdit>(w, "txtUserDatumVon1")->text(),
             QStringLiteral("05.03.2024 09:30:00"));
    QCOMPARE(child<QLineEdit>(w, "txtUserDatumBis1")->text(),
             QStringLiteral("05.03.2024 14:07:00"));
    // From 09:30 to 14:07 on 05.03. only the withdrawal at 10:00 remains.
    QCOMPARE(w.journal().model().rowCount(), 1);

    // The start becomes 06.03. while the end is still 05.03., an inverted period. The panel must
    // stay open so the choice can be corrected, and cancelling must leave the fields as the last
    // accepted choice set them.
    QTest::mouseClick(child<QLineEdit>(w, "txtUserDatumVon1"), Qt::LeftButton);
    dates->openCalendar(DatePeriodPicker::Field::From);
    dates->pick(QDate(2024, 3, 6));
    QTest::mouseClick(child<QPushButton>(w, "cmdUebernehmen"), Qt::LeftButton);
    QVERIFY(j.t.prompts.askedContaining("Falsche Datum-Eingabe!"));
    QVERIFY(panel->isVisible());
    QTest::mouseClick(child<QPushButton>(w, "cmdAbbrechen"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(child<QLineEdit>(w, "txtUserDatumVon1")->text(),
             QStringLiteral("05.03.2024 09:30:00"));
}

// Each line's tax is rounded on its own: three lines of 0,15 at 19 % carry 0,02 each.
void TstCashJournal::totalsRoundEachLine() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts r(t.db->main());
    const qint64 id = r.addSale("2", at(5, 9));
    // Three lines with the defaults of Line, 0,15 at 19 % each. One line's tax is 0,15 x 19 / 119
    // = 0,024, rounded to 0,02, which adds up to 6 cents; tax taken from the sum of 0,45 would be
    // 0,072 and so 7 cents.
    for (int i = 0; i < 3; ++i)
        r.addLine(id, {});
    CashJournal journal(t.session);
    // The empty end means no upper limit and operator 0 means all of them, as the lines of
    // operator 2 are found.
    QCOMPARE(journal.search("05.03.2024 00:00:00", "", 0), CashJournal::Search::Loaded);
    QCOMPARE(journal.model().totals().grossCents, 45);
    QCOMPARE(journal.model().totals().taxCents, 6);
    QCOMPARE(journal.footer(),
             QStringLiteral("Gesamt: 0,45 EUR     inkl. Mwst 0,06 EUR     ohne MwSt.: 0,39 EUR"));
    // With an open end the title simply stops after "bis ".
    QCOMPARE(journal.printTitle(), QStringLiteral("Kassenjournal von 05.03.2024 00:00:00 bis "));
}

// Export of 3 lines: 4 lines in Windows-1252, each field followed by ";", CR LF; a field
// holding ";" is quoted so the line keeps its twelve fields.
void TstCashJournal::exportFile() {
    QFETCH(QString, engine);
    Journal j(engine);
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    // Gives the bottle a name with an umlaut and quotes to test encoding and quoting. It has to
    // happen before the window is built, because the window reads the list at that moment.
    Sql::exec(j.t.db->main(), "UPDATE TBL_VWAREN SET PRODNAME = ? WHERE PRODNAME = ?",
              {QString("Bügelflasche \"alt\""), QString("Mehrweg 0,15")});
    CashJournalWindow w(j.t.session, {});
    const QString path = j.t.path("export/kj.csv");
    // The export does not create folders, so the target's folder has to be there first.
    QDir().mkpath(QFileInfo(path).path());
    j.t.prompts.fileAnswers.enqueue(path);
    QTest::mouseClick(child<QToolButton>(w, "ImageExport"), Qt::LeftButton);
    QVERIFY(
        j.t.prompts.askedContaining("Ihre Daten wurden erfolgreich in '" + path + "' exportiert."));
    const QByteArray bytes = TestFiles::bytes(path);
    QVERIFY(bytes.endsWith("\r\n"));
    // Dropping the final CR LF avoids an empty fifth entry. Splitting at LF leaves the CR on each
    // line but the last, which is why both endings are accepted below.
    const QList<QByteArray> lines = bytes.chopped(2).split('\n');
    QCOMPARE(lines.size(), 4);
    for (const QByteArray& l : lines)
        QVERIFY2(l.endsWith(";\r") || l.endsWith(";"), l.constData());
    // The last two of the twelve fields, receipt key and line kind, have no heading but keep their
    // separators, hence the three semicolons after "Zahlung".
    QCOMPARE(lines.at(0), QByteArray("Datum;EAN;Artikel;Preis;Menge;MwSt.%;Gesamt;Bediener;"
                                     "Bonnr.;Zahlung;;;\r"));
    // In Windows-1252 the "ü" is the single byte FC. The escape ends there because "g" is no hex
    // digit. Quotes inside the field are doubled and the field is put in quotes.
    QVERIFY(lines.at(1).startsWith("04.03.2024 09:00:00;4001234567890;\"B\xfcgelflasche "
                                   "\"\"alt\"\"\";0,15;3;19;0,45;Kasse;00002;Bar;"));
    QVERIFY(lines.at(2).startsWith("04.03.2024 09:00:00;;\"Kiste; 20 x 0,5\";3,10;1;19;3,10;"));
    QVERIFY(lines.at(3).startsWith("05.03.2024 10:00:00;;Auszahlung: Porto;2,00;1;0;2,00;Anna;"
                                   "00003;Bar;"));
    // The hidden line kind is exported too; 2 marks the withdrawal.
    QVERIFY(lines.at(3).endsWith(";2;"));
    QCOMPARE(CashJournal::csvField("a\r\nb"), QStringLiteral("\"a\r\nb\""));
}

// A cancelled save dialog writes nothing and says nothing; a file that cannot be written is
// named in a German message instead of the success message.
void TstCashJournal::exportFailures() {
    Journal j("sqlite");
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    w.exportList(); // no answer: cancelled
    QVERIFY(j.t.prompts.asked.isEmpty());
    // These folders are never created, so opening the file for writing fails.
    const QString path = j.t.path("fehlt/ordner/kj.csv");
    j.t.prompts.fileAnswers.enqueue(path);
    w.exportList();
    QCOMPARE(j.t.prompts.asked.size(), 1);
    QVERIFY(j.t.prompts.askedContaining("Die Datei '" + path + "' konnte nicht geschrieben"));
    QVERIFY(!j.t.prompts.askedContaining("erfolgreich"));
    // An empty list exports nothing.
    w.journal().search("01.01.2020 00:00:00", "02.01.2020 00:00:00", 0);
    // A file name is waiting, so a missing file shows that the empty list stopped the export and
    // not a cancelled dialog.
    j.t.prompts.fileAnswers.enqueue(j.t.path("leer.csv"));
    w.exportList();
    QVERIFY(!QFile::exists(j.t.path("leer.csv")));
}

// "Bon drucken" prints the chosen line's receipt on the slots routed for the office and
// writes the protocol entry; a second tap prints no second copy.
void TstCashJournal::reprint() {
    QFETCH(QString, engine);
    Journal j(engine);
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    const QString out = j.t.path("bon.prn");
    // With the prefix "file:" the printer's bytes go into a file that can be compared.
    j.t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
    // The two keys are set to opposite values, so a printout shows that the office key decides.
    j.t.settings->writeConfigValue("DRUCKER", "PrintRechnungOffice1", "1");
    j.t.settings->writeConfigValue("DRUCKER", "PrintRechnung1", "0");
    CashJournalWindow w(j.t.session, {});
    QTableView* list = w.list();
    w.resize(1200, 800);
    w.show();
    auto* button = child<QPushButton>(w, "cmdBonDrucken");
    // The cell's rectangle is valid only after the window is shown. Row 1 is the crate, the second
    // line of receipt 00002; choosing any line of a receipt selects the whole receipt.
    const QRect cell = list->visualRect(w.journal().model().index(1, CashJournalModel::Artikel));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(button->isEnabled());
    QVERIFY(child<QPushButton>(w, "cmdA4Rechnung")->isHidden());
    QCOMPARE(w.journal().chosenNumber(), QStringLiteral("00002"));
    // Two clicks in a row stand for an impatient double tap. The file has to match one document
    // exactly, and the protocol may hold one entry.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);

    const ReceiptLoader loader(j.t.db->main(), "1");
    const ReceiptHeadRecord stored = loader.loadReceiptHead("00002", true);
    QVERIFY(stored.found);
    // The expected bytes are built from the stored receipt by the same loader and printer classes,
    // so the test checks which receipt is printed and how often, not the layout itself.
    const QByteArray expected = ReceiptPrinter(j.t.session)
                                    .buildDocument(ReceiptLoader::printHead(stored),
                                                   loader.loadReceiptLines(stored.id), 1, true);
    QCOMPARE(TestFiles::bytes(out), expected);
    QVERIFY(expected.contains("Kiste"));
    QCOMPARE(Sql::scalar(j.t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                         {QString("Rechnungskopie drucken: 00002| Bar")})
                 .toInt(),
             1);
}

// A cancelled print dialog prints nothing; an empty list opens no dialog.
void TstCashJournal::printDialogCancelled() {
    Journal j("sqlite");
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    // Without a printer name the window has to ask, so the print dialog appears.
    j.t.settings->writeConfigValue("DRUCKER", "FormularPrinter", "");
    CashJournalWindow w(j.t.session, {});
    QTest::mouseClick(child<QToolButton>(w, "ImageDrucken"), Qt::LeftButton);
    QCOMPARE(j.t.prompts.printDialogs.size(), 1);
    QVERIFY(j.t.prompts.asked.isEmpty());
    // Cancelling has to leave the window usable, and without a message.
    QVERIFY(w.isEnabled());
    w.journal().search("01.01.2020 00:00:00", "02.01.2020 00:00:00", 0);
    // The counter stays at 1 because printList() stops before the dialog when there are no rows.
    w.printList();
    QCOMPARE(j.t.prompts.printDialogs.size(), 1);
}

// The journal's printout as the print icon draws it, on a PDF: title with the period, the ten
// visible columns, the rows and the totals as footer.
void TstCashJournal::printedList() {
    Journal j("sqlite");
    QVERIFY2(j.t.ok(), qPrintable(j.t.error()));
    CashJournalWindow w(j.t.session, {});
    w.resize(1280, 760);
    // If this variable names a folder, a picture of the window is kept there for viewing; the test
    // does not depend on it.
    const QString keep = qEnvironmentVariable("LEERGUT_KEEP_TEST_FILES");
    if (!keep.isEmpty())
        w.grab().save(QDir(keep).filePath("kassenjournal.png"));
    CashJournal& journal = w.journal();
    PageTable table;
    table.headers = journal.printHeadings();
    table.rows = journal.printRows();
    // Twelve model columns less the two hidden ones.
    QCOMPARE(table.headers.size(), 10);
    const QString pdf = j.t.path("kassenjournal.pdf");
    QPrinter printer(QPrinter::HighResolution);
    // The output file has to be set before PageJob starts printing on it.
    PagePdf::setUp(printer, pdf);
    {
        // The block limits the job's lifetime: it is ended and destroyed before the PDF is read,
        // since the file is complete only then.
        PageJob job(printer);
        QVERIFY(job.isOpen());
        PrintListGrid(job, table, journal.printTitle(), journal.footer(), 1000);
        QVERIFY(job.end());
    }
    PdfText::keep(pdf);
    const QString text = PdfText::text(pdf);
    QVERIFY2(text.contains("Kassenjournal von 04.03.2024 00:00:00 bis 05.03.2024 14:07:31"),
             qPrintable(text));
    QVERIFY(text.contains(QRegularExpression("Datum\\s+EAN\\s+Artikel\\s+Preis\\s+Menge\\s+"
                                             "MwSt.%\\s+Gesamt\\s+Bediener\\s+Bonnr.\\s+Zahlung")));
    // The withdrawal has no EAN, so the article follows the date directly. The spacing in text
    // taken from a PDF is not fixed, hence \s+ between the cells.
    QVERIFY(text.contains(QRegularExpression("05.03.2024 10:00:00\\s+Auszahlung: Porto\\s+2,00\\s+1"
                                             "\\s+0\\s+2,00\\s+Anna\\s+00003\\s+Bar")));
    QVERIFY(text.contains(
        QRegularExpression("Gesamt: 5,55 EUR\\s+inkl. Mwst 0,56 EUR\\s+ohne MwSt.: 4,99 EUR")));
}

// The list model keeps the item model contract while rows arrive in batches.
void TstCashJournal::modelContract() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts r(t.db->main());
    const qint64 id = r.addSale("2", at(5, 9));
    // Two full batches and 7 more rows, so the last fetch has to deal with a batch that is not
    // full.
    for (int i = 0; i < CashJournalModel::kBatch * 2 + 7; ++i) {
        StoredReceipts::Line l;
        l.price = (i % 17) * 0.05;
        r.addLine(id, l);
    }
    CashJournalModel m(t.db->main());
    CashJournalModel::Query q;
    // Only the start is set; the other limits of the query stay at their defaults.
    q.from = at(5, 0);
    QVERIFY(m.load(q));
    // Only the first rows are read.
    QCOMPARE(m.rowCount(), CashJournalModel::kBatch);
    QVERIFY(m.canFetchMore());
    // The totals already cover all lines while only the first batch is loaded, so a footer does
    // not depend on how far the list was scrolled.
    QCOMPARE(m.totals().lines, CashJournalModel::kBatch * 2 + 7);
    // Attached before the remaining rows are fetched, so it watches those insertions and reports a
    // broken signal or index as a test failure.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.fetchAll();
    QCOMPARE(m.rowCount(), CashJournalModel::kBatch * 2 + 7);
    QVERIFY(!m.canFetchMore());
}

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(TstCashJournal)
#include "tst_cashjournal.moc"
