/*
 * Sends the cash journal through a real print queue and checks the PDF that arrives at the other
 * end. The queue's name and its output file come from the environment; without them the whole test
 * is skipped. Each round empties that file, clicks the print icon, waits for a complete PDF and
 * reads its text.
 */
#include "PdfText.h"
#include "StoredReceipts.h"
#include "TestHome.h"
#include "office/windows/CashJournalWindow.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QToolButton>

// The cash journal printed through the test command's own CUPS scheduler: "FormularPrinter"
// names its page queue, whose loopback printer writes the PDF it receives into a file.
class TstCashJournalPrint : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this first, and a skip or failure here keeps the print test from running.
    void initTestCase();
    void printsThroughTheNamedPrinter();

private:
    // Waits until a whole PDF has arrived in the queue's file; its bytes.
    QByteArray received();

    QString m_queue;
    QString m_out;
};

void TstCashJournalPrint::initTestCase() {
    m_queue = qEnvironmentVariable("LEERGUT_TEST_CUPS_PAGE_QUEUE");
    m_out = qEnvironmentVariable("LEERGUT_TEST_CUPS_PAGE_OUT");
    if (m_queue.isEmpty() || m_out.isEmpty())
        QSKIP("no test CUPS scheduler (run through scripts/test)");
    // A failure lists the printers Qt does know.
    QVERIFY2(QPrinterInfo::availablePrinterNames().contains(m_queue),
             qPrintable(QPrinterInfo::availablePrinterNames().join(',')));
}

QByteArray TstCashJournalPrint::received() {
    // Printing goes on in another process, so the file is polled every 100 ms for up to 60
    // seconds. After that the last bytes read are returned, possibly none, and the caller has to
    // check them.
    QDeadlineTimer deadline(60000);
    QByteArray bytes;
    while (!deadline.hasExpired()) {
        QFile f(m_out);
        if (f.open(QIODevice::ReadOnly)) {
            bytes = f.readAll();
            // The file may be read while it is still being written. The end marker shows that it
            // is whole; trimmed() allows for a line break after it.
            if (bytes.startsWith("%PDF") && bytes.trimmed().endsWith("%%EOF"))
                return bytes;
        }
        QThread::msleep(100);
    }
    return bytes;
}

// The print icon prints the list with title, headings, rows and totals; printing twice
// prints the same list once each time.
void TstCashJournalPrint::printsThroughTheNamedPrinter() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("DRUCKER", "FormularPrinter", m_queue);
    StoredReceipts r(t.db->main());
    const qint64 id = r.addSale("2", QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
    for (int i = 0; i < 3; ++i) {
        // The price stays at the default 0,15, so three lines make 0,45 with 3 x 0,02 tax.
        StoredReceipts::Line l;
        l.name = QString("Flasche %1").arg(i + 1);
        l.date = QDateTime(QDate(2024, 3, 5), QTime(9, i));
        r.addLine(id, l);
    }
    CashJournalWindow w(t.session, {});
    QString first;
    for (int round = 0; round < 2; ++round) {
        // Without emptying the file, received() would at once return the PDF of the round before.
        QFile::resize(m_out, 0);
        QTest::mouseClick(w.findChild<QToolButton*>("ImageDrucken"), Qt::LeftButton);
        // The configured printer has to be used without a dialog.
        QVERIFY(t.prompts.printDialogs.isEmpty());
        QVERIFY2(t.prompts.asked.isEmpty(), qPrintable(t.prompts.texts().join('\n')));
        const QByteArray pdf = received();
        QVERIFY2(pdf.startsWith("%PDF"), pdf.left(64).constData());
        // PdfText reads from a path, so the bytes are copied to a file that the queue does not
        // write to.
        const QString file = QDir::temp().filePath("tst_cashjournalprint.pdf");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        QCOMPARE(PdfText::pages(file), 1);
        const QString text = PdfText::text(file);
        QVERIFY2(text.contains("Kassenjournal von 04.03.2024 00:00:00 bis 05.03.2024 14:07:31"),
                 qPrintable(text));
        QVERIFY(
            text.contains(QRegularExpression("Datum\\s+EAN\\s+Artikel\\s+Preis\\s+Menge\\s+"
                                             "MwSt.%\\s+Gesamt\\s+Bediener\\s+Bonnr.\\s+Zahlung")));
        QCOMPARE(text.count(QRegularExpression("Flasche \\d")), 3);
        QVERIFY(text.contains(
            QRegularExpression("Gesamt: 0,45 EUR\\s+inkl. Mwst 0,06 EUR\\s+ohne MwSt.: 0,39 EUR")));
        // The text is compared, not the bytes, because a PDF may also carry its creation time.
        if (round == 0)
            first = text;
        else
            QCOMPARE(text, first);
        QFile::remove(file);
    }
    // The session still holds the named printer after both rounds.
    QCOMPARE(t.session.pagePrinter.printerName, m_queue);
}

QTEST_MAIN(TstCashJournalPrint)
#include "tst_cashjournalprint.moc"
