#include "PagePdf.h"
#include "PdfText.h"
#include "TestHome.h"
#include "printing/windows/PageJob.h"
#include "printing/windows/PageTable.h"
#include "printing/windows/PrintListGrid.h"
#include "printing/windows/SelectPagePrinter.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {
PageTable numberedTable(int rows) {
    PageTable t;
    t.headers = {QStringLiteral("Datum"), QStringLiteral("Artikel"), QStringLiteral("Preis")};
    for (int i = 1; i <= rows; ++i)
        t.rows << QStringList{QStringLiteral("05.03.2024 14:07:31"),
                              QStringLiteral("Zeile %1").arg(i), QStringLiteral("0,15")};
    return t;
}

// Prints the table as the cash journal does into a PDF file; the number of pages drawn.
int printList(const QString& pdf, const PageTable& table, const QString& title = {},
              const QString& footer = {}) {
    return PagePdf::print(pdf,
                          [&](PageJob& job) { PrintListGrid(job, table, title, footer, 1000); });
}
} // namespace

class TstPagePrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listPrintout();
    void pageBreaks();
    void wideListStaysOnThePaper();
    void selectPagePrinter_data();
    void selectPagePrinter();

private:
    QTemporaryDir m_dir;
};

void TstPagePrinting::initTestCase() {
    QVERIFY(m_dir.isValid());
}

// Title, headings, rows and the bold footer on one page, read back as a person reads them.
void TstPagePrinting::listPrintout() {
    const QString pdf = m_dir.filePath(QStringLiteral("list.pdf"));
    QCOMPARE(printList(pdf, numberedTable(3),
                       QStringLiteral("Kassenjournal von 04.03.2024 00:00:00 bis 05.03.2024 "
                                      "14:07:31"),
                       QStringLiteral("Gesamt: 0,45 EUR     inkl. Mwst 0,07 EUR     ohne MwSt.: "
                                      "0,38 EUR")),
             1);
    QCOMPARE(PdfText::pages(pdf), 1);
    const QString text = PdfText::text(pdf);
    QVERIFY2(text.contains(QStringLiteral("Kassenjournal von 04.03.2024 00:00:00 bis 05.03.2024 "
                                          "14:07:31")),
             qPrintable(text));
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("Datum\\s+Artikel\\s+Preis"))));
    for (int i = 1; i <= 3; ++i)
        QVERIFY(text.contains(QRegularExpression(
            QStringLiteral("05\\.03\\.2024 14:07:31\\s+Zeile %1\\s+0,15").arg(i))));
    QVERIFY(text.contains(QStringLiteral("Gesamt: 0,45 EUR")));
    QVERIFY(text.contains(QStringLiteral("ohne MwSt.: 0,38 EUR")));
    // The footer comes after the last row.
    QVERIFY(text.indexOf(QStringLiteral("Gesamt: 0,45")) > text.indexOf(QStringLiteral("Zeile 3")));
}

// A list that exactly fills a page leaves no empty page; one row more starts a second page
// with the headings repeated above that row.
void TstPagePrinting::pageBreaks() {
    const QString probe = m_dir.filePath(QStringLiteral("probe.pdf"));
    int firstOnTwo = 0;
    for (int rows = 30; rows < 200 && firstOnTwo == 0; ++rows) {
        const int pages = printList(probe, numberedTable(rows), QStringLiteral("Titel"));
        QVERIFY(pages > 0);
        if (pages == 2)
            firstOnTwo = rows;
    }
    QVERIFY(firstOnTwo > 30);

    const QString full = m_dir.filePath(QStringLiteral("full.pdf"));
    printList(full, numberedTable(firstOnTwo - 1), QStringLiteral("Titel"));
    QCOMPARE(PdfText::pages(full), 1);
    QVERIFY(PdfText::text(full).contains(QStringLiteral("Zeile %1").arg(firstOnTwo - 1)));

    const QString broken = m_dir.filePath(QStringLiteral("broken.pdf"));
    printList(broken, numberedTable(firstOnTwo), QStringLiteral("Titel"),
              QStringLiteral("Summenzeile"));
    QCOMPARE(PdfText::pages(broken), 2);
    const QString second = PdfText::text(broken, 2, 2);
    QVERIFY2(second.contains(QRegularExpression(QStringLiteral("Datum\\s+Artikel\\s+Preis"))),
             qPrintable(second));
    QVERIFY(second.contains(QStringLiteral("Zeile %1").arg(firstOnTwo)));
    QVERIFY(!second.contains(QStringLiteral("Zeile %1 ").arg(firstOnTwo - 1)));
    QVERIFY(second.contains(QStringLiteral("Summenzeile")));
    QVERIFY(!second.contains(QStringLiteral("Titel")));
    // A long list: every row printed once, the headings on every page.
    const QString longList = m_dir.filePath(QStringLiteral("long.pdf"));
    printList(longList, numberedTable(firstOnTwo * 3), QStringLiteral("Titel"));
    PdfText::keep(longList);
    const int pages = PdfText::pages(longList);
    QVERIFY(pages >= 3);
    const QString all = PdfText::text(longList);
    QCOMPARE(all.count(QRegularExpression(QStringLiteral("Datum\\s+Artikel\\s+Preis"))), pages);
    QCOMPARE(all.count(QStringLiteral("Zeile ")), firstOnTwo * 3);
}

// Columns wider together than the paper narrow the widest column instead of running off the
// page: the other columns stay whole.
void TstPagePrinting::wideListStaysOnThePaper() {
    PageTable t = numberedTable(2);
    t.rows[0][1] = QString(300, QLatin1Char('W'));
    const QString pdf = m_dir.filePath(QStringLiteral("wide.pdf"));
    QCOMPARE(printList(pdf, t), 1);
    const QString text = PdfText::text(pdf);
    QVERIFY(text.contains(QStringLiteral("Zeile 2")));
    QCOMPARE(text.count(QStringLiteral("0,15")), 2);
    QVERIFY(text.contains(QStringLiteral("WWWW")));
    QVERIFY(!text.contains(QString(300, QLatin1Char('W'))));
}

void TstPagePrinting::selectPagePrinter_data() {
    QTest::addColumn<QString>("formularPrinter");
    QTest::addColumn<bool>("answerDialog");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<QString>("currentAfter");
    // Not installed: the current printer stays, and no dialog is shown.
    QTest::newRow("named, not installed") << "kein_solcher_drucker" << true << true << 0 << "";
    // Empty: the print dialog decides; cancelling prints nothing.
    QTest::newRow("dialog cancelled") << "" << false << false << 1 << "";
    QTest::newRow("dialog OK") << "" << true << true << 1 << "seite1";
}

// The page printer comes from "FormularPrinter" or from the print dialog; a choice made in
// the dialog stays the current page printer.
void TstPagePrinting::selectPagePrinter() {
    QFETCH(QString, formularPrinter);
    QFETCH(bool, answerDialog);
    QFETCH(bool, expected);
    QFETCH(int, dialogs);
    QFETCH(QString, currentAfter);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("FormularPrinter"),
                                 formularPrinter);
    if (answerDialog) {
        PromptService::PageSetup chosen;
        chosen.printerName = QStringLiteral("seite1");
        chosen.copies = 2;
        chosen.landscape = true;
        t.prompts.printerAnswers.enqueue(chosen);
    }
    QPrinter printer(QPrinter::HighResolution);
    QCOMPARE(SelectPagePrinter(t.session, printer), expected);
    QCOMPARE(t.prompts.printDialogs.size(), qsizetype(dialogs));
    QCOMPARE(t.session.pagePrinter.printerName, currentAfter);
    if (currentAfter == QLatin1String("seite1")) {
        QCOMPARE(t.session.pagePrinter.copies, 2);
        QVERIFY(t.session.pagePrinter.landscape);
        // The next print dialog opens on the printer chosen before.
        t.prompts.printerAnswers.clear();
        QPrinter again(QPrinter::HighResolution);
        QVERIFY(!SelectPagePrinter(t.session, again));
        QCOMPARE(t.prompts.printDialogs.last().printerName, QStringLiteral("seite1"));
        QCOMPARE(t.session.pagePrinter.printerName, QStringLiteral("seite1"));
    }
}

QTEST_MAIN(TstPagePrinting)
#include "tst_pageprinting.moc"
