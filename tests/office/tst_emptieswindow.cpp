/*
 * Follows returned empties from stock to the printed note. The first test goes through the whole
 * window: take quantities, choose a supplier, book, then reprint from the history, with a callback
 * collecting the notes instead of a printer. The second checks which quantities the input field
 * accepts. The third books through EmptiesReturns without the window, prints to a PDF and reads
 * its text. Stock has to be added before the window is opened or a return is booked.
 */
#include "PagePdf.h"
#include "PdfText.h"
#include "StoredReceipts.h"
#include "TestHome.h"
#include "foundation/Sql.h"
#include "office/windows/EmptiesDeliveryNote.h"
#include "office/windows/EmptiesReturnWindow.h"
#include "receipts/SupplierStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

namespace {
// Keeps what the window hands to its note printer. The supplier starts at -1 because 0 already
// means that none was chosen.
struct Note {
    QString title;
    qint64 supplier = -1;
    qint64 number = 0;
    ReportRows rows;
};

// A row that does not exist gives an empty list. Callers then read an empty string through value()
// and fail on the comparison instead of crashing.
QStringList cells(QTreeWidget* list, int row) {
    QStringList out;
    QTreeWidgetItem* item = list->topLevelItem(row);
    for (int c = 0; item && c < list->columnCount(); ++c)
        out << item->text(c);
    return out;
}

// Looks the kind up by the ID in column 0, so the tests do not depend on the order of the stock
// list. Returns -1 when the kind is not listed.
int rowOfKind(QTreeWidget* stock, qint64 kind) {
    for (int i = 0; i < stock->topLevelItemCount(); ++i)
        if (stock->topLevelItem(i)->text(0) == QString::number(kind))
            return i;
    return -1;
}
} // namespace

class TstEmptiesWindow : public QObject {
    Q_OBJECT
private slots:
    void newReturnAndHistory();
    void quantityField_data();
    void quantityField();
    void deliveryNoteOnPaper_data();
    void deliveryNoteOnPaper();
};

void TstEmptiesWindow::newReturnAndHistory() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Copying a QSqlDatabase gives another handle to the same connection, not a second database.
    const QSqlDatabase db = t.db->main();
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg 0,08"), 0.08, 25));
    Supplier s;
    s.set(Supplier::Firma, QStringLiteral("Getränke Nord"));
    s.set(Supplier::Strasse, QStringLiteral("Hafenstraße 1"));
    s.set(Supplier::Plz, QStringLiteral("20457"));
    s.set(Supplier::Ort, QStringLiteral("Hamburg"));
    s.set(Supplier::KundenNr, QStringLiteral("K-1"));
    s.set(Supplier::Steuernummer, QStringLiteral("1/2"));
    const qint64 supplierId = SupplierStore(t.session).add(s);

    // Both lambdas write to these variables by reference, so they must be declared before the
    // window and outlive it.
    QStringList status;
    QList<Note> notes;
    EmptiesReturnWindow w(t.session, [&](const QString& a, const QString& b) { status = {a, b}; });
    // Stands in for printing: each note is recorded with its arguments, so the test can count and
    // compare notes.
    w.setNotePrinter(
        [&](const QString& title, qint64 supplier, qint64 number, const ReportRows& rows) {
            notes << Note{title, supplier, number, rows};
        });
    // The window reports its state while it is being built, before any action.
    QCOMPARE(status, QStringList({"Leergutabgabe", " neuer Auftrag"}));
    auto* stock = w.findChild<QTreeWidget*>("lvLeergut");
    auto* pending = w.findChild<QTreeWidget*>("lvLeergutTemp");
    auto* quantity = w.findChild<QLineEdit*>("txtLGMenge");
    auto* take = w.findChild<QPushButton*>("cmdUebernehmen");
    QVERIFY(stock && pending && quantity && take);
    QVERIFY(!quantity->isEnabled() && !take->isEnabled());

    // "Auftrag drucken" with nothing pending: nothing booked, nothing printed, said in German.
    w.bookAndPrint();
    QVERIFY(notes.isEmpty());
    QVERIFY(t.prompts.askedContaining(QStringLiteral("nichts gebucht und nichts gedruckt")));

    // A kind without stock cannot be taken.
    const int empty = rowOfKind(stock, 2);
    // A kind without stock is still listed; it just cannot be taken.
    QVERIFY(empty >= 0);
    w.chooseStock(empty);
    QVERIFY(!quantity->isEnabled() && !take->isEnabled());

    const int row = rowOfKind(stock, 1);
    QCOMPARE(cells(stock, row).value(3), QStringLiteral("25"));
    w.chooseStock(row);
    QVERIFY(quantity->isEnabled() && take->isEnabled());
    // Choosing a row offers its whole stock of 25 as the quantity.
    QCOMPARE(quantity->text(), QStringLiteral("25"));
    quantity->setText(QStringLiteral("3"));
    w.takeOver();
    // Taking the same kind again adds a second pending row and does not add up the first: 3 and 10
    // stay separate, both within the stock of 25.
    w.chooseStock(row);
    quantity->setText(QStringLiteral("10"));
    w.takeOver();
    QCOMPARE(pending->topLevelItemCount(), 2);
    // "löschen" removes the chosen pending row.
    auto* remove = w.findChild<QPushButton*>("cmdLoeschen");
    QVERIFY(!remove->isEnabled());
    w.choosePending(0);
    QVERIFY(remove->isEnabled());
    // Pending rows keep the order in which they were taken, so row 0 is the one with 3.
    QCOMPARE(cells(pending, 0).value(4), QStringLiteral("3"));
    w.removePending();
    QCOMPARE(pending->topLevelItemCount(), 1);
    // mid(2) skips the first two columns and leaves name, price and quantity. The row with 10 has
    // moved up.
    QCOMPARE(cells(pending, 0).mid(2), QStringList({"Mehrweg 0,08", "0,08", "10"}));

    w.showSupplierChooser();
    auto* suppliers = w.findChild<QTreeWidget*>("LvLieferantenList");
    QCOMPARE(suppliers->topLevelItemCount(), 1);
    // The chooser joins town, postcode and street in one column, in that order.
    QCOMPARE(cells(suppliers, 0).value(3), QStringLiteral("Hamburg, 20457, Hafenstraße 1"));
    w.chooseSupplier(0);
    QCOMPARE(w.supplierId(), supplierId);
    QCOMPARE(w.findChild<QLabel*>("lblFirma")->text(), QStringLiteral("Getränke Nord"));
    QCOMPARE(w.findChild<QLabel*>("lblPLZOrt")->text(), QStringLiteral("20457 Hamburg"));

    // Now one row of 10 is pending and a supplier is chosen, so the call books and prints in one
    // go.
    w.bookAndPrint();
    QCOMPARE(notes.size(), 1);
    QCOMPARE(notes.first().title, QStringLiteral("Leergutabgabe"));
    QCOMPARE(notes.first().supplier, supplierId);
    QCOMPARE(notes.first().number, qint64(1));
    QCOMPARE(notes.first().rows.first().cells, QStringList({"Mehrweg 0,08", "0,08", "10"}));
    // The total is 10 × 0,08 = 0,80. On the note the currency shares a cell with the amount.
    QCOMPARE(notes.first().rows.last().cells, QStringList({"Gesamt: ", "0,80 EURO", ""}));
    QCOMPARE(pending->topLevelItemCount(), 0);
    // 25 - 10 = 15. The removed row of 3 does not count, and booking has emptied the pending list.
    QCOMPARE(cells(stock, rowOfKind(stock, 1)).value(3), QStringLiteral("15"));

    // History: the return at -10, the total, and "drucken" for the chosen return.
    w.toggleHistory();
    QCOMPARE(status.value(1), QStringLiteral(" History"));
    QCOMPARE(w.findChild<QPushButton*>("cmdHistory")->text(), QStringLiteral("<< zurück"));
    auto* history = w.findChild<QTreeWidget*>("lvBestell");
    auto* details = w.findChild<QTreeWidget*>("lvBestelldetails");
    auto* print = w.findChild<QPushButton*>("cmdPrint");
    QCOMPARE(history->topLevelItemCount(), 1);
    QCOMPARE(cells(history, 0).value(0), QStringLiteral("1"));
    // The exact time can be expected because the test environment runs on a fixed clock.
    QCOMPARE(cells(history, 0).value(1), QStringLiteral("05.03.2024 14:07:31"));
    w.chooseReturn(0);
    QCOMPARE(details->topLevelItemCount(), 3);
    // The history shows the booked movement, so the quantity is negative here, while the note
    // prints 10.
    QCOMPARE(cells(details, 0), QStringList({"1", "Mehrweg 0,08", "0,08", "-10"}));
    // The total comes last, and here amount and currency have a cell each, unlike on the note.
    QCOMPARE(cells(details, 2), QStringList({"", "Gesamt: ", "0,80", "EURO"}));
    // With the settings as shipped: no page printer chosen yet, so the print dialog asks for
    // one (cancelled: nothing printed); the printer chosen there stays for the next copy.
    QVERIFY(print->isEnabled());
    // No printer answer is queued yet, so this dialog counts as cancelled and the number of notes
    // stays at 1.
    w.reprint();
    QCOMPARE(t.prompts.printDialogs.size(), 1);
    QCOMPARE(notes.size(), 1);
    PromptService::PageSetup chosen;
    chosen.printerName = QStringLiteral("seite1");
    // Queued before the click, because the dialog is answered while the click is being handled.
    t.prompts.printerAnswers.enqueue(chosen);
    // Clicks the button itself rather than calling reprint(), which also checks that the two are
    // connected.
    QTest::mouseClick(print, Qt::LeftButton);
    QCOMPARE(t.prompts.printDialogs.size(), 2);
    QCOMPARE(t.session.pagePrinter.printerName, QStringLiteral("seite1"));
    QCOMPARE(notes.size(), 2);
    // The session now has a printer, so a third note follows without a third dialog.
    w.reprint();
    QCOMPARE(t.prompts.printDialogs.size(), 2);
    QCOMPARE(notes.size(), 3);
    QCOMPARE(notes.last().number, qint64(1));
    QCOMPARE(notes.last().supplier, supplierId);
    // The copy is the note.
    QCOMPARE(notes.last().rows.size(), notes.first().rows.size());
    // The sizes have been compared first, and a failed QCOMPARE leaves the test, so at(i) stays in
    // range for both lists.
    for (qsizetype i = 0; i < notes.first().rows.size(); ++i) {
        QCOMPARE(notes.last().rows.at(i).text, notes.first().rows.at(i).text);
        QCOMPARE(notes.last().rows.at(i).cells, notes.first().rows.at(i).cells);
    }
    w.toggleHistory();
    QCOMPARE(w.findChild<QPushButton*>("cmdHistory")->text(), QStringLiteral("Leergut - History"));
    QCOMPARE(status.value(1), QStringLiteral(" neuer Auftrag"));
}

void TstEmptiesWindow::quantityField_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("taken");
    // Equal to the stock of 5 set up in the test: the whole stock may be taken.
    QTest::newRow("five") << "5" << true;
    QTest::newRow("above 99.999") << "100000" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "fünf" << false;
}

// Each input is either taken as one pending row or refused with the field coloured, never both.
void TstEmptiesWindow::quantityField() {
    QFETCH(QString, typed);
    QFETCH(bool, taken);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(StoredReceipts(t.db->main()).addIntake(1, QStringLiteral("Mehrweg"), 0.08, 5));
    EmptiesReturnWindow w(t.session, {});
    auto* stock = w.findChild<QTreeWidget*>("lvLeergut");
    auto* quantity = w.findChild<QLineEdit*>("txtLGMenge");
    w.chooseStock(rowOfKind(stock, 1));
    // Comes before setText(), because a QLineEdit cuts text to its maximum length. With a shorter
    // limit "100000" could arrive as a smaller number.
    quantity->setMaxLength(10);
    quantity->setText(typed);
    w.takeOver();
    QCOMPARE(w.findChild<QTreeWidget*>("lvLeergutTemp")->topLevelItemCount(), taken ? 1 : 0);
    // The window supplies the colour itself. QColor::name() gives it as #rrggbb, the form expected
    // in the style sheet.
    QCOMPARE(quantity->styleSheet().contains(EmptiesReturnWindow::invalidColour().name()), !taken);
}

void TstEmptiesWindow::deliveryNoteOnPaper_data() {
    QTest::addColumn<bool>("withSupplier");
    QTest::newRow("to a supplier") << true;
    QTest::newRow("no supplier chosen") << false;
}

// The note of a booked return, read back from the PDF: sender block, supplier block (or lines
// to fill in), the rows, "Gesamt: " and the signature line.
void TstEmptiesWindow::deliveryNoteOnPaper() {
    QFETCH(bool, withSupplier);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    SettingsStore& settings = *t.settings;
    settings.writeConfigValue("ORDER", "Firma", "Getränke Jo");
    settings.writeConfigValue("ORDER", "Strasse", "Hauptstr. 1");
    settings.writeConfigValue("ORDER", "PLZ", "12345");
    settings.writeConfigValue("ORDER", "Ort", "Musterstadt");
    QVERIFY(StoredReceipts(t.db->main()).addIntake(4, QStringLiteral("Kasten 1,50"), 1.50, 30));
    // Stays 0 when no supplier is chosen. Booking and printing both receive this value.
    qint64 supplierId = 0;
    if (withSupplier) {
        Supplier s;
        // The apostrophe has to survive both storing and printing.
        s.set(Supplier::Firma, QStringLiteral("Brauerei O'Neill"));
        s.set(Supplier::Strasse, QStringLiteral("Hafenweg 2"));
        s.set(Supplier::Plz, QStringLiteral("20095"));
        s.set(Supplier::Ort, QStringLiteral("Hamburg"));
        s.set(Supplier::KundenNr, QStringLiteral("K-77"));
        s.set(Supplier::Steuernummer, QStringLiteral("1"));
        supplierId = SupplierStore(t.session).add(s);
    }
    // The booking is done without a window, so this test covers only the booking itself and the
    // paper.
    EmptiesReturns returns(t.session);
    QVERIFY(returns.addPending(4, 12));
    const EmptiesReturns::Booking b = returns.book(supplierId);
    // The cast to int lets a failed comparison show the outcome as a number.
    QCOMPARE(int(b.outcome), int(EmptiesReturns::Outcome::Booked));

    const QString pdf = t.path(QStringLiteral("note.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    // Directs the printer to the PDF file, so it has to come before printing.
    PagePdf::setUp(printer, pdf);
    // Uses the number and rows returned by the booking, so the paper shows what was actually
    // booked. noteRows() adds the total: 12 × 1,50 = 18,00 EURO.
    QVERIFY(PrintEmptiesDeliveryNote(t.session, printer, QStringLiteral("Leergutabgabe"),
                                     supplierId, b.head.number,
                                     EmptiesReturns::noteRows(b.rows, QStringLiteral("EURO"))));
    PdfText::keep(pdf);
    const QString text = PdfText::text(pdf);
    // The expected texts contain umlauts, so they are read as UTF-8 for the search. The plain
    // bytes serve as the failure message.
    for (const char* expected :
         {"Getränke Jo", "Hauptstr. 1", "12345 Musterstadt", "Leergutabgabe Nr.: 1", "Kasten 1,50",
          "Gesamt:", "18,00 EURO", "Ort/Datum: ____", "Unterschrift: ____"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(text.contains(QRegularExpression("Leergut\\s+Preis pro St\\.\\s+Menge")));
    // Name, price and quantity must stand in one row in this order, with any number of blanks
    // between the columns.
    QVERIFY(text.contains(QRegularExpression("Kasten 1,50\\s+1,50\\s+12")));
    if (withSupplier) {
        QVERIFY(text.contains(QStringLiteral("Brauerei O'Neill")));
        QVERIFY(text.contains(QStringLiteral("20095 Hamburg")));
        QVERIFY(text.contains(QStringLiteral("Kundennummer: K-77")));
    } else {
        // At least one line of exactly 24 underscores has to be there for filling in by hand; how
        // many is not checked here.
        QVERIFY(text.contains(
            QRegularExpression("^[ \\t]*_{24}[ \\t]*$", QRegularExpression::MultilineOption)));
    }
}

// Provides main() for this test program. The generated .moc code follows because the test class is
// declared in this .cpp file.
QTEST_MAIN(TstEmptiesWindow)
#include "tst_emptieswindow.moc"
