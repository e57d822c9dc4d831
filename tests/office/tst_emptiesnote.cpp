/*
 * Prints empties return notes to PDF files and checks them by the text read back. init() gives
 * each test a new TestHome with sender settings and one supplier. SupplierAddressLines turns the
 * supplier ID into address lines, printNote sends these and a made-up table through
 * PrintEmptiesNote, and PdfText extracts the result. The checks cover content, the order and
 * position of the blocks, and page breaks.
 */
#include "PagePdf.h"
#include "PdfText.h"
#include "TestHome.h"
#include "foundation/Sql.h"
#include "office/SupplierAddressLines.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"
#include "printing/windows/PrintEmptiesNote.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace {
// Builds rows numbered from 1, so the last row reads "Kasten 120" for 120 rows. Headings, widths
// and the cells of each row must stay equal in number and order.
PageTable returnedEmpties(int rows) {
    PageTable t;
    t.headers = {"Nr.", "Leergut", "Menge", "Preis", "Gesamt"};
    t.widths = {600, 3000, 800, 800, 900};
    for (int i = 1; i <= rows; ++i)
        t.rows << QStringList{QString::number(i), QString("Kasten %1").arg(i), "2", "3,10", "6,20"};
    return t;
}

// Returns the number of pages printed, which the tests compare with the page count of the finished
// PDF. The fixed "7" is the return number that appears in the title.
int printNote(TestHome& t, const QString& pdf, const PageTable& table, const QStringList& supplier,
              const QString& customerNumber) {
    return PagePdf::print(pdf, [&](PageJob& job) {
        PrintEmptiesNote(job, *t.settings, table, "Leergutabgabe", supplier, customerNumber, "7");
    });
}
} // namespace

class TstEmptiesNote : public QObject {
    Q_OBJECT
private slots:
    void init();
    void supplierAddressLines();
    void noteForASupplier();
    void noteWithoutSupplier();
    void longNoteSignsOnTheLastPage();

private:
    // Replaced in init(), so settings and suppliers written by one test do not reach the next.
    std::unique_ptr<TestHome> m_t;
    qint64 m_supplier = 0;
};

// Qt Test calls this before every test function. If a check fails here, that test function is not
// run.
void TstEmptiesNote::init() {
    // The new home is built before the assignment destroys the previous one, so both exist for a
    // moment.
    m_t = std::make_unique<TestHome>();
    QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
    SettingsStore& s = *m_t->settings;
    s.writeConfigValue("ORDER", "Firma", "Getränke Jo");
    s.writeConfigValue("ORDER", "Inhaber", "");
    s.writeConfigValue("ORDER", "Strasse", "Hauptstr. 1");
    s.writeConfigValue("ORDER", "PLZ", "12345");
    s.writeConfigValue("ORDER", "Ort", "Musterstadt");
    s.writeConfigValue("ORDER", "Telefon", "030 1234");
    s.writeConfigValue("ORDER", "UstId", "DE123456789");
    // noteForASupplier() looks for this long address in one piece, so the sender block has to
    // print it without a line break.
    s.writeConfigValue("ORDER", "Email", "bestellung@getraenke-jo-musterstadt.de");
    // Returns the new key from the column named last. It is kept in m_supplier for the address
    // lookups.
    m_supplier = Sql::insert(m_t->db->main(), "tbl_lieferanten",
                             {{"Firma", "Brauerei Nord"},
                              {"STRASSE", "Hafenweg 2"},
                              {"PLZ", "20095"},
                              {"ORT", "Hamburg"},
                              {"LAND", "Deutschland"},
                              {"KundenNr", "K-77"}},
                             "LieferantenID");
    QVERIFY(m_supplier > 0);
}

void TstEmptiesNote::supplierAddressLines() {
    QCOMPARE(SupplierAddressLines(m_t->session, m_supplier),
             (QStringList{"Brauerei Nord", "Hafenweg 2", "20095 Hamburg", "Deutschland"}));
    // ID 0 means no supplier and gives four lines of 24 underscores. An ID that is not found gives
    // four empty lines instead, so the result has four entries in each of these cases.
    QCOMPARE(SupplierAddressLines(m_t->session, 0), QStringList(4, "________________________"));
    QCOMPARE(SupplierAddressLines(m_t->session, m_supplier + 100), QStringList(4, QString()));
}

// Sender block, supplier block, title with the return number, the list and the signature.
void TstEmptiesNote::noteForASupplier() {
    const QString pdf = m_t->path("note.pdf");
    QCOMPARE(printNote(*m_t, pdf, returnedEmpties(3),
                       SupplierAddressLines(m_t->session, m_supplier), "K-77"),
             1);
    QCOMPARE(PdfText::pages(pdf), 1);
    PdfText::keep(pdf);
    const QString text = PdfText::text(pdf);
    for (const char* expected :
         {"Getränke Jo", "Hauptstr. 1", "12345 Musterstadt", "030 1234", "DE123456789",
          "Kundennummer: K-77", "bestellung@getraenke-jo-musterstadt.de", "Brauerei Nord",
          "Hafenweg 2", "20095 Hamburg", "Leergutabgabe Nr.: 7", "Kasten 3", "Ort/Datum: ____",
          "Unterschrift: ____"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    // Text taken from a PDF separates columns by a varying number of blanks, hence the pattern
    // instead of a fixed string.
    QVERIFY(text.contains(QRegularExpression("Nr\\.\\s+Leergut\\s+Menge\\s+Preis\\s+Gesamt")));
    // The order on the page: sender, supplier, title, list, signature.
    QVERIFY(text.indexOf("Kundennummer") < text.indexOf("Brauerei Nord"));
    // The loop above has already shown that these texts exist. Without that, the -1 for a missing
    // text would count as standing first.
    QVERIFY(text.indexOf("Hamburg") < text.indexOf("Leergutabgabe Nr.: 7"));
    QVERIFY(text.indexOf("Kasten 3") < text.indexOf("Ort/Datum"));
    // The sender block stands to the right, the supplier block to the left.
    const QString senderLine = text.split('\n').filter("Hauptstr. 1").value(0);
    const QString supplierLine = text.split('\n').filter("Hafenweg 2").value(0);
    // Compares columns within the extracted lines, so the extraction has to keep the page layout.
    // At least 21 characters must lie between the two starts.
    QVERIFY(senderLine.indexOf("Hauptstr.") > supplierLine.indexOf("Hafenweg") + 20);
}

// Without a supplier the address is lines of underscores to fill in by hand.
void TstEmptiesNote::noteWithoutSupplier() {
    const QString pdf = m_t->path("note0.pdf");
    QCOMPARE(printNote(*m_t, pdf, returnedEmpties(2), SupplierAddressLines(m_t->session, 0), ""),
             1);
    const QString text = PdfText::text(pdf);
    // Four underscore lines are passed in, and three are expected on lines of their own. The
    // signature line does not count because it also carries text. MultilineOption lets ^ and $
    // match at every line.
    QCOMPARE(text.count(
                 QRegularExpression("^[ \\t]*_{24}[ \\t]*$", QRegularExpression::MultilineOption)),
             3);
    QVERIFY(text.contains("Kundennummer:"));
    QVERIFY(!text.contains("Brauerei"));
}

// A list longer than a page continues with its headings; the signature closes the last page.
void TstEmptiesNote::longNoteSignsOnTheLastPage() {
    const QString pdf = m_t->path("long.pdf");
    const int pages = printNote(*m_t, pdf, returnedEmpties(120), {"A", "B", "C", "D"}, "1");
    // With three or more pages, page 2 is neither the first nor the last, which the checks on it
    // below depend on.
    QVERIFY(pages >= 3);
    QCOMPARE(PdfText::pages(pdf), pages);
    PdfText::keep(pdf);
    const QString all = PdfText::text(pdf);
    // Once in the whole document and, by the check on the last page, there: no earlier page
    // carries a signature.
    QCOMPARE(all.count("Ort/Datum:"), 1);
    // All 120 rows must arrive, none lost or printed twice at a page break.
    QCOMPARE(all.count(QRegularExpression("Kasten \\d+ ")), 120);
    QVERIFY(PdfText::text(pdf, pages, pages).contains("Ort/Datum:"));
    QVERIFY(PdfText::text(pdf, 2, 2).contains(
        QRegularExpression("Nr\\.\\s+Leergut\\s+Menge\\s+Preis\\s+Gesamt")));
    // The headings repeat on page 2, but the title does not.
    QVERIFY(!PdfText::text(pdf, 2, 2).contains("Leergutabgabe Nr."));
    // The rows on each page end above the signature's place.
    for (int rows = 20; rows <= 40; ++rows) {
        const QString probe = m_t->path(QString("probe%1.pdf").arg(rows));
        const int n = printNote(*m_t, probe, returnedEmpties(rows), {"A", "B", "C", "D"}, "1");
        const QString last = PdfText::text(probe, n, n);
        const int signature = last.indexOf("Ort/Datum:");
        QVERIFY2(signature >= 0, qPrintable(QString::number(rows) + " rows, page " +
                                            QString::number(n) + ":\n" + last));
        // If the signature has moved to a page without rows, lastIndexOf gives -1 and the check
        // holds as well.
        QVERIFY(last.lastIndexOf(QRegularExpression("Kasten \\d+")) < signature);
    }
}

// Creates the application object and runs the test slots.
QTEST_MAIN(TstEmptiesNote)
#include "tst_emptiesnote.moc"
