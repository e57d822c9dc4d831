// Registers at work while their PostgreSQL server restarts, stops and ends their sessions, and
// while the answer to a booking's commit is lost on the way: every stored receipt whole, its
// number given once, one voucher printed per stored receipt and none for any other, no press
// lost without a word, and every register booking again once the server is back.
#include "PgCluster.h"
#include "TestHome.h"

#include "foundation/ConnectionMonitor.h"
#include "foundation/Money.h"
#include "foundation/Sql.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptInProgress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <memory>

#include <csignal>

namespace {
// The cluster's database reached through the relay.
const QString kRelaySource = QStringLiteral("leergut_relay");

QByteArray barcodeCommand(const QString& digits) {
    return QByteArray("\x1dk\x02", 3) + digits.toLatin1() + QByteArray(1, '\0');
}

int freePort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct StoredReceipt {
    qint64 id = 0;
    QString number;
    QString voucher;
    qint64 totalCents = 0;
};

QList<StoredReceipt> storedReceipts(const QSqlDatabase& db) {
    QList<StoredReceipt> out;
    QSqlQuery q = Sql::exec(db, "SELECT ID, Rechnungsnr, TischText, Summe FROM TBL_BESTELLUNGEN"
                                " ORDER BY ID");
    while (q.next())
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                    Money::toCents(q.value(3).toDouble())});
    return out;
}

// Every stored receipt whole (its lines add up to its total), its number and voucher given
// once, and printed exactly once over all print files; nothing printed that is not stored.
QString checkReceipts(const QSqlDatabase& db, const QStringList& printFiles) {
    QByteArray printed;
    for (const QString& f : printFiles)
        printed += readAll(f);
    const QList<StoredReceipt> stored = storedReceipts(db);
    QSet<QString> numbers;
    for (const StoredReceipt& r : stored) {
        if (numbers.contains(r.number))
            return "number given twice: " + r.number;
        numbers.insert(r.number);
        const qint64 lines = Money::toCents(
            Sql::scalar(db, "SELECT SUM(ProdPrice * PRODVOL) FROM TBL_VWAREN WHERE BonNr = ?",
                        {r.id}, 0)
                .toDouble());
        if (lines != r.totalCents || lines == 0)
            return QString("receipt %1 not whole: lines %2, total %3")
                .arg(r.number)
                .arg(lines)
                .arg(r.totalCents);
        const int copies = int(printed.count(barcodeCommand(r.voucher)));
        if (copies != 1)
            return QString("receipt %1 printed %2 times").arg(r.number).arg(copies);
    }
    const int vouchers = int(printed.count(QByteArray("\x1dk\x02", 3)));
    if (vouchers != stored.size())
        return QString("%1 vouchers printed for %2 stored receipts")
            .arg(vouchers)
            .arg(stored.size());
    return QString();
}

// The relay between a register and the server that cuts a connection at a COMMIT.
class CommitRelay {
public:
    bool start(int port, int serverPort, const QString& mode) {
        m_process.setProgram("python3");
        m_process.setArguments({QString(LEERGUT_SOURCE) + "/tests/support/commit_relay.py",
                                QString::number(port), QString::number(serverPort), mode});
        m_process.start();
        return m_process.waitForReadyRead(10000) && m_process.readLine().startsWith("ready");
    }
    void arm() { ::kill(pid_t(m_process.processId()), SIGUSR1); }
    void release() { ::kill(pid_t(m_process.processId()), SIGUSR2); }
    bool cut() {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            m_output += m_process.readAll();
            if (m_output.contains("cut"))
                return true;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    ~CommitRelay() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

// A register of the test process: its receipt in progress and its completion, driven through
// the connection monitor as the window drives them.
struct Register {
    explicit Register(TestHome& home)
        : t(home), monitor(*home.db, home.protocol.get(), &home.prompts) {
        t.session.connection = &monitor;
        t.session.operatorId = "2";
        printFile = t.path("data/bon.prn");
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + printFile);
        receipt = std::make_unique<ReceiptInProgress>(t.session);
        receipt->open();
    }
    bool press(qint64 kind) {
        bool added = false;
        monitor.run([&] { added = receipt->pressDepositButton(kind); });
        return added;
    }
    ReceiptCompletion::Result complete() {
        ReceiptCompletion c(t.session, *receipt);
        ReceiptCompletion::Outcome o;
        monitor.run([&] { o = c.complete(); });
        return o.result;
    }
    TestHome& t;
    ConnectionMonitor monitor;
    std::unique_ptr<ReceiptInProgress> receipt;
    QString printFile;
};

int protocolRows(const TestHome& t, const QString& start) {
    return Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                       {start + "%"})
        .toInt();
}
} // namespace

class TstRegisterOutage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (const QString why = PgCluster::unavailableReason(); !why.isEmpty())
            QSKIP(qPrintable(why));
        m_relayPort = freePort();
        m_pg = std::make_unique<PgCluster>();
        QVERIFY2(m_pg->setUp({{kRelaySource, m_relayPort}}), qPrintable(m_pg->error()));
    }
    // Each case on an empty database.
    void init() { QVERIFY(m_pg->clear()); }

    // The answer to the booking's commit is lost (the commit went through, or never reached
    // the server): the register finds out from the database before it prints, and stores and
    // prints the receipt exactly once.
    void commitAnswerLost_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("commit done, answer lost") << "after";
        QTest::newRow("commit never arrived") << "before";
    }
    void commitAnswerLost() {
        QFETCH(QString, mode);
        CommitRelay relay;
        QVERIFY(relay.start(m_relayPort, m_pg->port(), mode));
        TestHome t("odbc", QDateTime::currentDateTime(), kRelaySource);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Register reg(t);
        QVERIFY(reg.press(1));
        QVERIFY(reg.press(3));
        relay.arm();
        QCOMPARE(reg.complete(), ReceiptCompletion::Result::Completed);
        QVERIFY(relay.cut());
        const QString fault = checkReceipts(t.db->main(), {reg.printFile});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(storedReceipts(t.db->main()).size(), 1);
        QVERIFY(reg.receipt->isEmpty());
        QCOMPARE(protocolRows(t, "Bon buchen"), 1);
        QVERIFY2(t.prompts.asked.isEmpty(), qPrintable(t.prompts.texts().join('\n')));
        // The register goes on as before.
        QVERIFY(reg.press(2));
        QCOMPARE(reg.complete(), ReceiptCompletion::Result::Completed);
        QCOMPARE(storedReceipts(t.db->main()).size(), 2);
        QVERIFY(checkReceipts(t.db->main(), {reg.printFile}).isEmpty());
    }

    // The answer to the commit is lost and the server stays away: nothing is printed, the
    // operator is told that the receipt is checked once the server is back; then " Bon
    // drucken" finds it stored and prints it once. A press meanwhile adds nothing to it.
    void commitAnswerLostServerAway() {
        CommitRelay relay;
        QVERIFY(relay.start(m_relayPort, m_pg->port(), "after-hold"));
        TestHome t("odbc", QDateTime::currentDateTime(), kRelaySource);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        Register reg(t);
        QVERIFY(reg.press(1));
        relay.arm();
        QCOMPARE(reg.complete(), ReceiptCompletion::Result::NotBooked);
        QVERIFY(relay.cut());
        QCOMPARE(readAll(reg.printFile).count(QByteArray("\x1dk\x02", 3)), 0);
        QCOMPARE(t.prompts.asked.size(), 1);
        QVERIFY2(t.prompts.asked.last().text.contains("nur einmal gebucht"),
                 qPrintable(t.prompts.asked.last().text));
        QVERIFY(!reg.receipt->isEmpty());
        QVERIFY(!reg.press(2));

        relay.release();
        QCOMPARE(reg.complete(), ReceiptCompletion::Result::Completed);
        const QString fault = checkReceipts(t.db->main(), {reg.printFile});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(storedReceipts(t.db->main()).size(), 1);
        QCOMPARE(protocolRows(t, "Bon buchen"), 1);
        QVERIFY(reg.receipt->isEmpty());
    }

    // Four registers pressing and booking while the server restarts (fast and immediate),
    // ends their sessions, and stops for seconds: afterwards every stored receipt is whole,
    // printed once, no press went without its line or a message, and every register booked
    // again after the server came back.
    void fourRegistersThroughOutages() {
        {
            TestHome setup("odbc", QDateTime::currentDateTime(), PgCluster::dataSource());
            QVERIFY2(setup.ok(), qPrintable(setup.error()));
        }
        QTemporaryDir dir;
        const QString stopFile = dir.filePath(QStringLiteral("stop"));
        QList<std::shared_ptr<QProcess>> drivers;
        QStringList printFiles;
        QList<QByteArray> output(4);
        for (int reg = 1; reg <= 4; ++reg) {
            auto p = std::make_shared<QProcess>();
            printFiles << dir.filePath(QString("bon%1.prn").arg(reg));
            p->setProgram(REGISTER_DRIVER);
            p->setArguments({"--home", dir.filePath(QString("register%1").arg(reg)), "--odbc",
                             PgCluster::dataSource(), "--register", QString::number(reg),
                             "--operator", QString::number(10 + reg), "--receipts", "40",
                             "--presses", "3", "--print", printFiles.last(), "--seconds", "200",
                             "--until", stopFile});
            p->start();
            QVERIFY(p->waitForStarted());
            drivers << p;
        }
        auto collect = [&] {
            for (int i = 0; i < 4; ++i)
                output[i] += drivers[i]->readAllStandardOutput();
        };
        auto wait = [&](int ms) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < ms) {
                collect();
                QTest::qWait(50);
            }
        };
        wait(1500);
        QVERIFY(m_pg->restart("fast"));
        wait(1200);
        QVERIFY(m_pg->restart("immediate"));
        wait(1200);
        for (int i = 0; i < 3; ++i) {
            m_pg->terminateSessions();
            wait(400);
        }
        QVERIFY(m_pg->stop("fast"));
        wait(3000);
        QVERIFY(m_pg->start());
        collect();
        QList<int> bookedBeforeBack;
        for (const QByteArray& o : std::as_const(output))
            bookedBeforeBack << int(o.count("booked "));

        // Each register books again once the server is back; then they are told to stop.
        auto bookedAgain = [&] {
            collect();
            for (int i = 0; i < 4; ++i)
                if (output[i].count("booked ") <= bookedBeforeBack[i] &&
                    drivers[i]->state() != QProcess::NotRunning)
                    return false;
            return true;
        };
        QTRY_VERIFY_WITH_TIMEOUT(bookedAgain(), 120000);
        QFile stop(stopFile);
        QVERIFY(stop.open(QIODevice::WriteOnly));
        stop.close();

        int completedAll = 0;
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(drivers[i]->state() == QProcess::NotRunning ||
                         drivers[i]->waitForFinished(240000),
                     "a register did not finish");
            collect();
            output[i] += drivers[i]->readAllStandardError();
            QVERIFY2(drivers[i]->exitCode() == 0, output[i].constData());
            const QRegularExpressionMatch m =
                QRegularExpression("summary presses=(\\d+) added=(\\d+) told=(\\d+) "
                                   "silent=(\\d+) completed=(\\d+)")
                    .match(QString::fromLatin1(output[i]));
            QVERIFY2(m.hasMatch(), output[i].constData());
            QCOMPARE(m.captured(4).toInt(), 0); // no press went silently
            QCOMPARE(m.captured(2).toInt() + m.captured(3).toInt(), m.captured(1).toInt());
            QVERIFY(m.captured(5).toInt() >= 40);
            completedAll += m.captured(5).toInt();
            QVERIFY2(output[i].count("booked ") > bookedBeforeBack[i],
                     "the register booked again after the server was back");
        }
        TestHome check("odbc", QDateTime::currentDateTime(), PgCluster::dataSource());
        QVERIFY2(check.ok(), qPrintable(check.error()));
        QCOMPARE(storedReceipts(check.db->main()).size(), completedAll);
        const QString fault = checkReceipts(check.db->main(), printFiles);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

private:
    std::unique_ptr<PgCluster> m_pg;
    int m_relayPort = 0;
};

QTEST_GUILESS_MAIN(TstRegisterOutage)
#include "tst_registeroutage.moc"
