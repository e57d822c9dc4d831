#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "printing/RawSink.h"
#include "printing/ReceiptPrinter.h"
#include "printing/SendRawJob.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cups/cups.h>

// Raw jobs through a real CUPS scheduler: the test command starts cupsd with a raw queue whose
// device is an emulated network receipt printer writing every byte it receives to a file.
class TstCupsPrint : public QObject {
    Q_OBJECT

    QString m_queue;
    QString m_out;
    QTemporaryDir m_home;
    QByteArray m_oldHome;

    qint64 outSize() const { return QFileInfo(m_out).size(); }
    // The bytes that arrive at the printer after offset, waiting until `expected` bytes are
    // there or the time is up.
    QByteArray arrived(qint64 offset, qint64 expected) const {
        QDeadlineTimer deadline(30000);
        while (outSize() < offset + expected && !deadline.hasExpired())
            QThread::msleep(50);
        QByteArray all;
        FileUtil::readWholeFile(m_out, &all);
        return all.mid(offset);
    }
    // cupsdisable / cupsenable on the test scheduler.
    bool run(const QString& tool, const QStringList& args) {
        const QString exe =
            QStandardPaths::findExecutable(tool, {"/usr/sbin", "/usr/bin", "/sbin", "/bin"});
        if (exe.isEmpty())
            return false;
        QProcess p;
        p.start(exe, args);
        return p.waitForFinished(20000) && p.exitCode() == 0;
    }

private slots:
    void initTestCase() {
        m_queue = qEnvironmentVariable("LEERGUT_TEST_CUPS_QUEUE");
        m_out = qEnvironmentVariable("LEERGUT_TEST_CUPS_OUT");
        if (m_queue.isEmpty() || m_out.isEmpty())
            QSKIP("no test CUPS scheduler (run through scripts/test)");
        // An instance of the queue, as a user defines it with lpoptions; libcups reads the
        // file from HOME on its first call, so this comes before any other.
        QVERIFY(m_home.isValid());
        QVERIFY(QDir(m_home.path()).mkpath(".cups"));
        QVERIFY(FileUtil::writeFileAtomically(m_home.filePath(".cups/lpoptions"),
                                              "Dest " + m_queue.toUtf8() + "/kopie copies=2\n"));
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }
    void cleanupTestCase() { qputenv("HOME", m_oldHome); }

    void queueIsListed() { QVERIFY(RawSink::printerNames().contains(m_queue)); }

    // Every byte value arrives unchanged, as one job.
    void rawJobArrivesUnchanged() {
        QByteArray doc;
        for (int i = 0; i < 256; ++i)
            doc.append(char(i));
        doc += doc;
        const qint64 offset = outSize();
        QVERIFY(SendRawJob(m_queue, doc));
        QCOMPARE(arrived(offset, doc.size()), doc);
    }

    void receiptThroughCups() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", m_queue);
        LineRecord r;
        r.set(LineRecord::Plu, "LG");
        r.set(LineRecord::Name, "Kasten 3,10 für Saft");
        r.set(LineRecord::Quantity, "2");
        r.set(LineRecord::UnitPrice, "3,10");
        r.set(LineRecord::Rate, "19");
        r.set(LineRecord::LineTotal, "6,20");
        r.line.quantity = 2;
        r.line.unitPriceCents = 310;
        ReceiptHead h;
        h.number = "00011";
        h.operatorId = "2";
        h.dateText = "05.03.2024 14:07:31";
        h.barcodeDigits = "290000110620";
        ReceiptPrinter printer(t.session);
        const QByteArray expected = printer.buildDocument(h, {r}, 1, false);
        QVERIFY(expected.contains(" 2x Kasten 3,10 f\x81r Saft"));
        const qint64 offset = outSize();
        QCOMPARE(printer.PrintReceipt(h, {r}, 1), ReceiptPrinter::Outcome::Printed);
        QCOMPARE(arrived(offset, expected.size()), expected);
        QVERIFY(t.prompts.asked.isEmpty());
    }

    // An instance is listed with the queues; printing to it reaches the instance's queue with
    // the bytes unchanged and once only: its copies option must never double a voucher.
    void instanceOfAQueue() {
        const QString instance = m_queue + "/kopie";
        QVERIFY(RawSink::printerNames().contains(instance));
        TestHome t;
        QVERIFY(t.ok());
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", instance);
        ReceiptHead h;
        h.number = "00012";
        h.barcodeDigits = "290001200250";
        ReceiptPrinter printer(t.session);
        const QByteArray receipt = printer.buildDocument(h, {}, 1, false);
        const qint64 offset = outSize();
        QCOMPARE(printer.PrintReceipt(h, {}, 1), ReceiptPrinter::Outcome::Printed);
        QVERIFY(t.prompts.asked.isEmpty());
        QVERIFY(SendRawJob(m_queue, "-ende-")); // jobs of one queue arrive in order
        QCOMPARE(arrived(offset, receipt.size() + 6), receipt + "-ende-");
    }

    void missingQueue() {
        QVERIFY(!SendRawJob("leergut_gibt_es_nicht", "x"));
        TestHome t;
        QVERIFY(t.ok());
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "leergut_gibt_es_nicht");
        const qint64 offset = outSize();
        QCOMPARE(ReceiptPrinter(t.session).PrintReceipt(ReceiptHead{}, {}, 1),
                 ReceiptPrinter::Outcome::NotRecognized);
        QCOMPARE(t.prompts.texts(), QStringList{"Drucker | Drucker wurde nicht erkannt."});
        QCOMPARE(outSize(), offset);
    }

    void stoppedQueue() {
        QVERIFY(run("cupsdisable", {m_queue}));
        TestHome t;
        QVERIFY(t.ok());
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", m_queue);
        const bool sent = SendRawJob(m_queue, "x");
        const auto outcome = ReceiptPrinter(t.session).PrintReceipt(ReceiptHead{}, {}, 1);
        QVERIFY(run("cupsenable", {m_queue}));
        QVERIFY(!sent);
        QCOMPARE(outcome, ReceiptPrinter::Outcome::NotRecognized);
        QCOMPARE(t.prompts.texts(), QStringList{"Drucker | Drucker wurde nicht erkannt."});
    }

    // The scheduler not answering at all is the same as a missing queue, without a hang.
    void noScheduler() {
        const QByteArray server = QByteArray(cupsServer()) + ':' + QByteArray::number(ippPort());
        cupsSetServer("127.0.0.1:1");
        const bool sent = SendRawJob(m_queue, "x");
        const QStringList names = RawSink::printerNames();
        cupsSetServer(server.constData());
        QVERIFY(!sent);
        QVERIFY(names.isEmpty());
        QVERIFY(SendRawJob(m_queue, QByteArray())); // the right server again
    }
};

QTEST_GUILESS_MAIN(TstCupsPrint)
#include "tst_cupsprint.moc"
