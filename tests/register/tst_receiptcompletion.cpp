#include "RegisterTill.h"
#include "TestFiles.h"
#include "TestHome.h"
#include "foundation/Money.h"
#include "foundation/OperatorCode.h"
#include "receipts/ReceiptBooking.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"
#include "register/windows/ReceiptHistoryWindow.h"
#include "register/windows/RegisterWindow.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QTableView>
#include <QTest>

namespace {
constexpr int kMehrweg008Button = 0; // first-start kinds in ID order: 0,08 0,15 0,25 1,50 3,10
constexpr int kEinweg025Button = 2;
constexpr int kKasten310Button = 4;

// The register of the operator with this sign-on code.
struct Till : RegisterTill {
    explicit Till(TestHome& t, const QString& code = "2000")
        : RegisterTill(t, operatorWithCode(t, code), {1024, 768}) {}
    qint64 count(const QString& sql, const QVariantList& args = {}) const {
        return Sql::scalar(t.db->main(), sql, args, -1).toLongLong();
    }
};

// Bytes a printer queue receives after `from`; waits up to 10 s for `until` to arrive.
QByteArray receivedBytes(const QString& path, qint64 from, const QByteArray& until) {
    QByteArray got;
    for (int i = 0; i < 200; ++i) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly) && f.size() > from) {
            f.seek(from);
            got = f.readAll();
            if (got.contains(until))
                return got;
        }
        QTest::qWait(50);
    }
    return got;
}

// Slot 1 prints into a file of the test home; its path.
QString printIntoFile(TestHome& t) {
    const QString out = t.path("data/bon.prn");
    t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
    return out;
}

qint64 fileSize(const QString& path) {
    return QFile(path).exists() ? QFile(path).size() : 0;
}

QByteArray barcodeCommand(const QString& digits) {
    return QByteArray("\x1dk\x02", 3) + digits.toLatin1() + QByteArray(1, '\0');
}
} // namespace

class TstReceiptCompletion : public QObject {
    Q_OBJECT
private slots:
    // Sign-on, "12x" + 0,25 + 0,08, " Bon drucken": booked, printed on the real CUPS queue,
    // cleared; the printed voucher is found again by scanning it in the receipt history.
    void endToEnd_data() { TestHome::addEngineRows(); }
    void endToEnd() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QString queue = qEnvironmentVariable("LEERGUT_TEST_CUPS_QUEUE");
        QString out = qEnvironmentVariable("LEERGUT_TEST_CUPS_OUT");
        if (queue.isEmpty() || out.isEmpty()) {
            // Run by hand without the test services: a file stands in for the queue.
            out = t.path("data/bon1.prn");
            queue = "file:" + out;
        }
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", queue);
        const qint64 printedBefore = fileSize(out);

        Till till(t);
        QCOMPARE(t.session.operatorId, QString("2"));
        till.keys({"1", "2", "X"});
        till.deposit(kEinweg025Button);
        till.deposit(kMehrweg008Button);
        QCOMPARE(till.total(), QString("3,08"));
        const qint64 inProgress = t.session.receiptInProgress;
        QVERIFY(inProgress > 0);
        QSignalSpy completed(till.window.get(), &RegisterWindow::receiptCompleted);

        till.press("cmdBonDrucken");

        // Head, lines, empties ledger and the last number.
        const QString voucher = "290000100308"; // prefix 29, number 00001, 3,08
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 1);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN WHERE Rechnungsnr = ? AND "
                            "TischText = ? AND KassenID = ? AND PersonalID = ?",
                            {"00001", voucher, "1", "2"}),
                 1);
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT Summe FROM TBL_BESTELLUNGEN").toDouble(), 3.08);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_VWAREN WHERE PLU = 'LG'"), 2);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_leergut WHERE Lg_menge = 12 AND "
                            "Lg_preis = -0.25"),
                 1);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_leergut WHERE Lg_menge = 1 AND "
                            "Lg_preis = -0.08"),
                 1);
        QCOMPARE(t.settings->readConfigValue("GLOBAL", "StartBonNummer"), QString("00001"));

        // What reached the printer queue.
        const QByteArray job = receivedBytes(out, printedBefore, barcodeCommand(voucher));
        QVERIFY2(job.contains("Leergut-Bon: 00001"), job.constData());
        QVERIFY(job.contains("12x Einweg 0,25"));
        QVERIFY(job.contains("Mehrweg 0,08"));
        QVERIFY(job.contains("3,00"));
        QVERIFY(job.contains(" Summe EUR:"));
        QVERIFY(job.contains("3,08"));
        QVERIFY(job.contains(barcodeCommand(voucher)));
        QCOMPARE(job.count(barcodeCommand(voucher)), 1); // one routed slot, one copy
        QVERIFY(t.prompts.asked.isEmpty());

        // The register is ready for the next receipt.
        QVERIFY(till.receipt().isEmpty());
        QCOMPARE(till.window->findChild<QTableView*>("LvWare")->model()->rowCount(), 0);
        QCOMPARE(till.total(), QString("0,00"));
        QVERIFY(t.session.receiptInProgress > 0);
        QVERIFY(t.session.receiptInProgress != inProgress);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_ORDERS WHERE OID = ?", {inProgress}), 0);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_ORDERS WHERE OID = ?",
                            {t.session.receiptInProgress}),
                 1);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_TEMP"), 0);
        QCOMPARE(completed.count(), 1);

        // "Bon-Historie": scanning the voucher just printed (with its check digit) finds it.
        till.press("cmdBonHistorie");
        auto* history = till.window->findChild<ReceiptHistoryWindow*>("frmBonHistorie");
        QVERIFY(history);
        QVERIFY(history->isVisible());
        auto* scan = history->findChild<QLineEdit*>("txtScan");
        QTest::keyClicks(scan, voucher + "3");
        QTest::keyClick(scan, Qt::Key_Return);
        QCOMPARE(history->findChild<QLabel*>("lblDetBonNr")->text(), QString("00001"));
        QCOMPARE(history->findChild<QLabel*>("lblDetSumme")->text(), QString("Summe: 3,08"));
        QCOMPARE(history->findChild<QTableView*>("lvWaren")->model()->rowCount(), 2);
        // A reprint from the history reaches the queue again with the same barcode.
        const qint64 beforeCopy = fileSize(out);
        history->findChild<QPushButton*>("cmdDrucken")->click();
        QVERIFY(receivedBytes(out, beforeCopy, barcodeCommand(voucher))
                    .contains(barcodeCommand(voucher)));
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                             {"Rechnungskopie drucken: 00001|%"})
                     .toInt(),
                 1);
        history->close();
    }

    void emptyListDoesNothing() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        const int protocolRows =
            Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG").toInt();
        QSignalSpy completed(till.window.get(), &RegisterWindow::receiptCompleted);
        till.press("cmdBonDrucken");
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 0);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_BonNr"), 0);
        QCOMPARE(Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG").toInt(),
                 protocolRows);
        QVERIFY(!QFile::exists(out));
        QVERIFY(t.prompts.asked.isEmpty());
        QCOMPARE(completed.count(), 0);
    }

    // The copies go to the routed slots only; with none routed the receipt is booked and not
    // printed.
    void routedCopies_data() {
        QTest::addColumn<QStringList>("routing");
        QTest::addColumn<QList<int>>("copiesPerSlot");
        QTest::newRow("slot 1 only") << QStringList{"1", "0", "0"} << QList<int>{1, 0, 0};
        QTest::newRow("slots 1 and 3") << QStringList{"1", "0", "1"} << QList<int>{1, 0, 1};
        QTest::newRow("all three") << QStringList{"1", "1", "1"} << QList<int>{1, 1, 1};
        QTest::newRow("none") << QStringList{"0", "0", "0"} << QList<int>{0, 0, 0};
    }
    void routedCopies() {
        QFETCH(QStringList, routing);
        QFETCH(QList<int>, copiesPerSlot);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QStringList files;
        for (int slot = 1; slot <= 3; ++slot) {
            const QString suffix = slot == 1 ? QString() : QString::number(slot);
            files << t.path(QString("data/slot%1.prn").arg(slot));
            t.settings->writeConfigValue("DRUCKER", "BonPrinter" + suffix, "file:" + files.last());
            t.settings->writeConfigValue("DRUCKER", QString("PrintRechnung%1").arg(slot),
                                         routing.at(slot - 1));
        }
        Till till(t);
        till.deposit(kEinweg025Button);
        ReceiptCompletion completion(t.session, till.receipt());
        const ReceiptCompletion::Outcome o = completion.complete();
        QCOMPARE(o.result, ReceiptCompletion::Result::Completed);
        QCOMPARE(o.voucherCode, QString("290000100025"));
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 1);
        QVERIFY(till.receipt().isEmpty());
        for (int slot = 1; slot <= 3; ++slot) {
            QFile f(files.at(slot - 1));
            const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            QCOMPARE(int(bytes.count(barcodeCommand(o.voucherCode))), copiesPerSlot.at(slot - 1));
        }
    }

    // A total the voucher code cannot carry is not booked; the operator is asked to split it.
    void totalAbove99999Refused() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        till.keys({"3", "2", "3", "X"});
        till.deposit(kKasten310Button); // 323 x 3,10 = 1.001,30
        QCOMPARE(till.total(), QString("1.001,30"));
        till.press("cmdBonDrucken");
        QCOMPARE(t.prompts.asked.size(), 1);
        QVERIFY(t.prompts.askedContaining("1.001,30"));
        QVERIFY(t.prompts.askedContaining("teilen"));
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 0);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_BonNr"), 0);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(till.receipt().lines().size(), 1);
        QCOMPARE(till.total(), QString("1.001,30"));
    }

    // A quantity or price that is no number (NaN, infinity from the database) or line totals
    // whose sum would wrap around are refused before a number is drawn: three huge lines once
    // wrapped to a voucher of 10,24 that passed the voucher check.
    void invalidAmountsRefused_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("update");
        QTest::newRow("NaN quantity") << "odbc"
                                      << "UPDATE TBL_TEMP SET tpProdVol = CAST('NaN' AS DOUBLE "
                                         "PRECISION)";
        QTest::newRow("infinite price")
            << "odbc"
            << "UPDATE TBL_TEMP SET tpProdPrice = CAST('Infinity' AS DOUBLE "
               "PRECISION)";
        QTest::newRow("huge prices") << "sqlite"
                                     << "UPDATE TBL_TEMP SET tpProdPrice = 3.0744573456182584e16";
    }
    void invalidAmountsRefused() {
        QFETCH(QString, engine);
        QFETCH(QString, update);
        if (!TestHome::engines().contains(engine))
            QSKIP("engine not available");
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = t.path("data/bon.prn");
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + out);
        Till till(t);
        till.deposit(kMehrweg008Button);
        till.deposit(kEinweg025Button);
        till.deposit(kKasten310Button);
        bool ok = false;
        Sql::exec(t.db->main(), update, {}, &ok);
        QVERIFY(ok);
        till.press("cmdBonDrucken");
        QCOMPARE(t.prompts.asked.size(), 1);
        QCOMPARE(t.prompts.asked.at(0).text, ReceiptCompletion::kInvalidAmountText);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 0);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_BonNr"), 0);
        QVERIFY(!QFile::exists(out));
    }

    // Booking fails (here: the empties ledger cannot be written): the operator is told,
    // nothing is printed and the receipt in progress stays as it was.
    void bookingFailureKeepsReceipt_data() { TestHome::addEngineRows(); }
    void bookingFailureKeepsReceipt() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        till.deposit(kEinweg025Button);
        till.deposit(kMehrweg008Button);
        const qint64 inProgress = t.session.receiptInProgress;
        Sql::exec(t.db->main(), "DROP TABLE tbl_leergut");
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_leergut"), qint64(-1));
        QSignalSpy completed(till.window.get(), &RegisterWindow::receiptCompleted);

        till.press("cmdBonDrucken");

        QCOMPARE(t.prompts.asked.size(), 1);
        QVERIFY(t.prompts.askedContaining("nicht gebucht"));
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 0);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_VWAREN"), 0);
        QVERIFY(!QFile::exists(out));
        QCOMPARE(t.session.receiptInProgress, inProgress);
        QCOMPARE(till.receipt().lines().size(), 2);
        QCOMPARE(till.total(), QString("0,33"));
        QCOMPARE(completed.count(), 0);
    }

    // The program stopped after the receipt was booked and before it was cleared. At the next
    // start the register clears the booked lines and says so: they are never shown as a new
    // receipt, booked or printed again; the next receipt gets the next number.
    void bookedReceiptClearedAtNextStart_data() { TestHome::addEngineRows(); }
    void bookedReceiptClearedAtNextStart() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        auto till = std::make_unique<Till>(t);
        till->keys({"2", "X"});
        till->deposit(kEinweg025Button);
        SaleDetails sale;
        sale.operatorId = t.session.operatorId;
        sale.voucherCode = [](const QString& n) { return "29" + n + "00050"; };
        QVERIFY(ReceiptBooking(t.session).bookReceipt(till->receipt().lines(), sale).ok);

        till.reset(); // the program stops here and is started again
        till = std::make_unique<Till>(t);
        QVERIFY(till->receipt().isEmpty());
        QCOMPARE(till->total(), QString("0,00"));
        QVERIFY(t.prompts.askedContaining("Der Bon 00001 wurde bereits gebucht"));
        QCOMPARE(till->count("SELECT Count(*) FROM TBL_TEMP"), 0);
        QCOMPARE(till->count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 1);

        till->press("cmdBonDrucken"); // nothing left to print
        QVERIFY(!QFile::exists(out));
        till->deposit(kMehrweg008Button);
        till->press("cmdBonDrucken");
        QCOMPARE(till->count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 2);
        const QByteArray bytes = TestFiles::bytes(out);
        QCOMPARE(bytes.count(barcodeCommand("290000200008")), 1);
        QVERIFY(!bytes.contains(barcodeCommand("290000100050")));
    }

    // Taps on " Bon drucken" that arrive while the receipt is completed: two taps queued
    // before the first is handled, and a tap while the printer job runs (here: while the
    // message about the missing second printer is on the screen). One receipt is stored, one
    // voucher printed, one booking written to the protocol.
    void repeatedTapsPrintOneVoucher_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("how");
        for (const QString& e : TestHome::engines())
            for (const char* how : {"queued", "during printing"})
                QTest::newRow(qPrintable(e + ": " + how)) << e << QString(how);
    }
    void repeatedTapsPrintOneVoucher() {
        QFETCH(QString, engine);
        QFETCH(QString, how);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        till.deposit(kEinweg025Button);
        QPushButton* print = till.button("cmdBonDrucken");
        int tapsDuringPrint = 0;
        if (how == "queued") {
            QMetaObject::invokeMethod(print, "click", Qt::QueuedConnection);
            QMetaObject::invokeMethod(print, "click", Qt::QueuedConnection);
            QTest::qWait(200);
        } else {
            // Copy 2 goes to a printer that cannot be opened: its message shows while the
            // completion runs, and the operator taps again (and types, and taps a deposit).
            t.settings->writeConfigValue("DRUCKER", "PrintRechnung2", "1");
            t.settings->writeConfigValue("DRUCKER", "BonPrinter2", "/nonexistent/lp9");
            t.prompts.onAsk = [&](const PromptService::Prompt&) {
                ++tapsDuringPrint;
                print->click();
                till.deposit(kMehrweg008Button);
                QTest::keyClicks(till.window->findChild<QLineEdit*>("txtCode"), "3");
                QMetaObject::invokeMethod(print, "click", Qt::QueuedConnection);
                QCoreApplication::processEvents();
            };
            print->click();
            t.prompts.onAsk = nullptr;
            QTest::qWait(100);
            QCOMPARE(tapsDuringPrint, 1);
        }
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 1);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_VWAREN"), 1);
        QCOMPARE(till.count("SELECT Count(*) FROM TBL_TEMP"), 0);
        QCOMPARE(TestFiles::bytes(out).count(barcodeCommand("290000100025")), 1);
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                             {"Bon buchen:%"})
                     .toInt(),
                 1);
        QVERIFY(till.receipt().isEmpty());
        QCOMPARE(till.display(), QString());
        QVERIFY(print->isEnabled());
    }

    // Clearing the receipt in progress fails after booking and printing (its lines cannot be
    // deleted): the operator is told, the lines stay, and the next press neither books nor
    // prints them again. Once clearing works again the press clears them.
    void failedClearIsReported() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        till.deposit(kEinweg025Button);
        const QSqlDatabase db = t.db->main();
        QVERIFY(Sql::exec(db, "CREATE TRIGGER keep_temp BEFORE DELETE ON TBL_TEMP "
                              "BEGIN SELECT RAISE(ABORT, 'read-only'); END")
                    .isActive() ||
                db.lastError().type() == QSqlError::NoError);
        QSignalSpy completed(till.window.get(), &RegisterWindow::receiptCompleted);

        till.press("cmdBonDrucken");
        QVERIFY(t.prompts.askedContaining("konnten nicht gelöscht werden"));
        QCOMPARE(till.receipt().lines().size(), 1);
        QCOMPARE(completed.count(), 0);

        t.prompts.asked.clear();
        till.press("cmdBonDrucken");
        QVERIFY(t.prompts.askedContaining("konnten nicht gelöscht werden"));
        Sql::exec(db, "DROP TRIGGER keep_temp");
        till.press("cmdBonDrucken");
        QVERIFY(t.prompts.askedContaining("bereits gebucht und gedruckt"));
        QVERIFY(till.receipt().isEmpty());

        QCOMPARE(till.count("SELECT Count(*) FROM TBL_BESTELLUNGEN"), 1);
        QCOMPARE(till.count("SELECT Count(*) FROM tbl_leergut"), 1);
        QCOMPARE(TestFiles::bytes(out).count(barcodeCommand("290000100025")), 1);
    }

    // Completion prints the receipt it has just booked, found by its key: an older receipt of
    // this register with the same number (a number series started again) is never printed.
    void printsTheReceiptJustBooked() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString out = printIntoFile(t);
        Till till(t);
        till.keys({"7", "X"});
        till.deposit(kKasten310Button);
        till.press("cmdBonDrucken"); // 00001 with 7 x Kasten
        QVERIFY(QFile::remove(out));
        Sql::exec(t.db->main(), "DELETE FROM tbl_BonNr");
        t.settings->writeConfigValue("GLOBAL", "StartBonNummer", "00000");
        till.deposit(kMehrweg008Button);
        till.press("cmdBonDrucken"); // 00001 again
        const QByteArray bytes = TestFiles::bytes(out);
        QVERIFY2(bytes.contains("Mehrweg 0,08"), bytes.constData());
        QVERIFY(!bytes.contains("Kasten"));
    }
};

QTEST_MAIN(TstReceiptCompletion)
#include "tst_receiptcompletion.moc"
