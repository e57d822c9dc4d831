// The register, the receipt history and the cash journal while their database is away (the
// SQLite file gone, or the PostgreSQL server of the test's own stopped): every tap says why it
// did nothing, the lines shown stay, a red strip shows, and once the database is back the strip
// goes by itself and the same taps work, without a restart.
#include "PgCluster.h"
#include "RegisterTill.h"

#include "foundation/ConnectionMonitor.h"
#include "office/windows/CashJournalWindow.h"
#include "register/windows/ReceiptHistoryWindow.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {
// The fallback of -1 is a number no count can give, so it cannot pass for the 0 or 1 the cases
// compare with.
int heads(TestHome& t) {
    return Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_BESTELLUNGEN", {}, -1).toInt();
}

// Counts the start of the barcode command, whatever digits follow it. A print file that cannot be
// opened counts as 0, which is also the answer when nothing has been printed yet.
int vouchers(const QString& printFile) {
    QFile f(printFile);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count(QByteArray("\x1dk\x02", 3))) : 0;
}
} // namespace

// Each outage case runs once per engine row and goes the same way: home(), windows on that home,
// takeAway(), taps, bringBack(), the same taps. The cases share only m_pg; monitor and windows are
// built anew for each.
class TstRegisterOutageWindow : public QObject {
    Q_OBJECT
private slots:
    // A set-up that fails only warns and leaves m_pg null instead of failing the test, because the
    // sqlite rows never touch the server.
    void initTestCase() {
        if (PgCluster::unavailableReason().isEmpty()) {
            m_pg = std::make_unique<PgCluster>();
            if (!m_pg->setUp()) {
                qWarning("No PostgreSQL of its own: %s", qPrintable(m_pg->error()));
                m_pg.reset();
            }
        }
    }

    void registerRidesOutOutage_data() { engineRows(); }
    void registerRidesOutOutage() {
        QFETCH(QString, engine);
        auto t = home(engine);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        // Declared after the home, so it is destroyed before the database, protocol and prompts it
        // is given. The session points to it before the window is built.
        ConnectionMonitor monitor(*t->db, t->protocol.get(), &t->prompts);
        t->session.connection = &monitor;
        const QString printFile = t->path("data/bon.prn");
        // Printing into a file lets vouchers() count what came out.
        t->settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + printFile);
        RegisterTill till(*t, "2", QSize(1024, 768));
        QVERIFY(QTest::qWaitForWindowExposed(till.window.get()));
        auto* strip = till.window->findChild<QLabel*>("lblKeineVerbindung");
        QVERIFY(strip);
        // A child of a window not yet shown is never visible, so this check means something only
        // after the wait for exposure above.
        QVERIFY(!strip->isVisible());
        till.deposit(0);
        till.deposit(1);
        QCOMPARE(till.receipt().lines().size(), 2);
        const QString total = till.total();

        takeAway(engine, *t);
        int told = int(t->prompts.asked.size());
        // Each tap must add exactly one prompt: told is raised before the comparison, so starting
        // from 0 it ends at 4. Lines and total are compared after each tap, so the tap that
        // changed them is known.
        for (const char* tap : {"cmdPfand0", "cmdArtLoeschen", "cmdAbbrechen", "cmdBonDrucken"}) {
            till.press(tap);
            QCOMPARE(t->prompts.asked.size(), ++told);
            QCOMPARE(t->prompts.asked.last().title, ConnectionMonitor::title());
            QVERIFY(t->prompts.asked.last().text.contains(t->db->mainPlace()));
            QCOMPARE(till.receipt().lines().size(), 2);
            QCOMPARE(till.total(), total);
        }
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->text(), ConnectionMonitor::stripText());
        // The strip covers neither the total, the lines nor a button.
        for (QWidget* w : till.window->findChildren<QWidget*>()) {
            // geometry() is relative to the parent, so only direct children of the window can be
            // compared with the strip; widgets deeper down are covered by their parent's area.
            if (w != strip && w->isVisible() && w->parentWidget() == till.window.get())
                QVERIFY2(!w->geometry().intersects(strip->geometry()), qPrintable(w->objectName()));
        }
        QCOMPARE(vouchers(printFile), 0);

        bringBack(engine, *t);
        // No tap comes before this wait: the strip has to go while only the event loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(!strip->isVisible(), 5000);
        QCOMPARE(till.receipt().lines().size(), 2);
        till.deposit(0);
        QCOMPARE(till.receipt().lines().size(), 3);
        till.press("cmdBonDrucken");
        QCOMPARE(heads(*t), 1);
        QCOMPARE(vouchers(printFile), 1);
        QVERIFY(till.receipt().isEmpty());
        // told still stands at its value from the outage, so neither the new line nor the booking
        // brought another prompt.
        QCOMPARE(t->prompts.asked.size(), told);
    }

    // The history keeps its list while the database is away, says so once per search, and
    // finds again once it is back.
    void historyRidesOutOutage_data() { engineRows(); }
    void historyRidesOutOutage() {
        QFETCH(QString, engine);
        auto t = home(engine);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        ConnectionMonitor monitor(*t->db, t->protocol.get(), &t->prompts);
        t->session.connection = &monitor;
        t->session.operatorId = "2";
        {
            // This till only books the one receipt to be found; the block closes it before the
            // history opens.
            RegisterTill till(*t, "2", QSize(1024, 768));
            till.deposit(0);
            till.press("cmdBonDrucken");
        }
        QCOMPARE(heads(*t), 1);
        ReceiptHistoryWindow w(t->session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* number = w.findChild<QLineEdit*>("txtBonNr");
        auto* search = w.findChild<QPushButton*>("cmdSuchen");
        auto* list = w.findChild<QTableView*>("lvBons");
        QVERIFY(number && search && list);
        // At least one row is required, or the later check that the list stayed would also hold
        // for a list that was empty all along.
        const int rows = list->model()->rowCount();
        QVERIFY(rows >= 1);

        takeAway(engine, *t);
        const int told = int(t->prompts.asked.size());
        number->setText("00001");
        search->click();
        QCOMPARE(t->prompts.asked.size(), told + 1);
        QCOMPARE(t->prompts.asked.last().title, ConnectionMonitor::title());
        QCOMPARE(list->model()->rowCount(), rows);

        bringBack(engine, *t);
        // The number typed during the outage is still in the field, so this repeats the failed
        // search. Nothing waits for the monitor first: the click itself must get through.
        search->click();
        QCOMPARE(t->prompts.asked.size(), told + 1);
        QCOMPARE(list->model()->rowCount(), 1);
    }

    // The cash journal keeps its lines and totals while the database is away, and loads again
    // once it is back.
    void journalRidesOutOutage_data() { engineRows(); }
    void journalRidesOutOutage() {
        QFETCH(QString, engine);
        auto t = home(engine);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        ConnectionMonitor monitor(*t->db, t->protocol.get(), &t->prompts);
        t->session.connection = &monitor;
        {
            RegisterTill till(*t, "2", QSize(1024, 768));
            till.deposit(0);
            till.press("cmdBonDrucken");
        }
        CashJournalWindow w(t->session, {});
        w.resize(1024, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = w.findChild<QTableView*>("LvKJ");
        auto* search = w.findChild<QToolButton*>("ImageSuchen");
        QVERIFY(list && search);
        const int rows = list->model()->rowCount();
        QVERIFY(rows >= 1);

        takeAway(engine, *t);
        const int told = int(t->prompts.asked.size());
        search->click();
        QCOMPARE(t->prompts.asked.size(), told + 1);
        QCOMPARE(list->model()->rowCount(), rows);

        bringBack(engine, *t);
        search->click();
        // The row count is the same before, during and after the outage, so it is the missing new
        // prompt that tells this search from the failed one.
        QCOMPARE(t->prompts.asked.size(), told + 1);
        QCOMPARE(list->model()->rowCount(), rows);
    }

    // The disk under the SQLite file fills up: a press and " Bon drucken" say why they did
    // nothing and leave nothing half-written; with room again the same taps work.
    void registerOnFullDisk() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString disk = t.path("disk");
        QDir().mkpath(disk);
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=2m", "tmpfs", disk}) != 0)
            QSKIP("a small disk cannot be mounted here (needs root)");
        // Runs before the home is destroyed, when the database on the disk may still be open; the
        // lazy unmount (-l) detaches a disk in use, where a plain one would be refused.
        auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", disk}); });
        // Closed before copying, so that the copy is not taken from a file in use; only then is
        // the path changed and the copy opened.
        t.db->closeMain();
        QVERIFY(QFile::copy(t.path("data/db_source.posdb"), disk + "/db_source.posdb"));
        t.settings->writeConfigValue("GLOBAL", "DBPath", disk + "/db_source.posdb");
        QVERIFY2(t.db->openMain(false), qPrintable(t.db->lastError()));
        ConnectionMonitor monitor(*t.db, t.protocol.get(), &t.prompts);
        t.session.connection = &monitor;
        const QString printFile = t.path("data/bon.prn");
        t.settings->writeConfigValue("DRUCKER", "BonPrinter", "file:" + printFile);
        RegisterTill till(t, "2", QSize(1024, 768));
        till.deposit(0);
        QCOMPARE(till.receipt().lines().size(), 1);

        QFile filler(disk + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        // QFile buffers small writes, so write() alone can succeed on a full disk; flush() brings
        // the failure out and ends the loop.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        int told = int(t.prompts.asked.size());
        // Goes on only while every press has added its line, 30 presses at most. If the presses at
        // i = 0 and 1 work and the one at i = 2 fails, the receipt stays at 3 lines, and at i = 3
        // the comparison with 4 ends the loop.
        for (int i = 0; i < 30 && till.receipt().lines().size() == 1 + i; ++i)
            till.deposit(1); // fills what room the database's own pages had left
        told = int(t.prompts.asked.size());
        QVERIFY2(told >= 1, "a press on the full disk was not told");
        QCOMPARE(t.prompts.asked.last().title, ConnectionMonitor::title());
        // How many presses still fitted varies, so the count is taken here and not fixed.
        const int lines = int(till.receipt().lines().size());
        till.press("cmdBonDrucken");
        QCOMPARE(t.prompts.asked.size(), told + 1);
        QCOMPARE(heads(t), 0);
        QCOMPARE(vouchers(printFile), 0);
        QCOMPARE(till.receipt().lines().size(), lines);

        // Only the room comes back: the same connection, window and receipt go on, with nothing
        // reopened.
        QVERIFY(QFile::remove(disk + "/filler"));
        till.deposit(0);
        QCOMPARE(till.receipt().lines().size(), lines + 1);
        till.press("cmdBonDrucken");
        QCOMPARE(heads(t), 1);
        QCOMPARE(vouchers(printFile), 1);
        QCOMPARE(t.prompts.asked.size(), told + 1);
    }

private:
    // The value is the engine name handed to TestHome and compared in home(), takeAway() and
    // bringBack(); the row name is only for the test log.
    void engineRows() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "odbc";
    }

    std::unique_ptr<TestHome> home(const QString& engine) {
        if (engine == "odbc") {
            if (!m_pg)
                QTest::qSkip("no PostgreSQL server of its own here", __FILE__, __LINE__);
            // A fresh database for each case.
            m_pg->clear();
            return std::make_unique<TestHome>(engine, QDateTime::currentDateTime(),
                                              PgCluster::dataSource());
        }
        return std::make_unique<TestHome>(engine, QDateTime::currentDateTime());
    }

    void takeAway(const QString& engine, TestHome& t) {
        if (engine == "odbc") {
            QVERIFY(m_pg->stop("fast"));
            return;
        }
        // SQLite can create a missing file when opening it, which would look like an empty
        // database. A directory under the same name cannot be opened as one.
        const QString path = t.path("data/db_source.posdb");
        QVERIFY(QFile::rename(path, path + ".away"));
        QVERIFY(QDir().mkdir(path));
    }

    void bringBack(const QString& engine, TestHome& t) {
        if (engine == "odbc") {
            QVERIFY(m_pg->start());
            return;
        }
        const QString path = t.path("data/db_source.posdb");
        // The directory has to go first, since QFile::rename() does not replace an existing
        // target. rmdir() also fails if anything was put into it meanwhile.
        QVERIFY(QDir().rmdir(path));
        QVERIFY(QFile::rename(path + ".away", path));
    }

    // Null without a usable server. One server serves all PostgreSQL rows, so a case has to start
    // it again after stopping it.
    std::unique_ptr<PgCluster> m_pg;
};

// Widgets need the QApplication this macro makes; the guiless variant makes only a
// QCoreApplication.
QTEST_MAIN(TstRegisterOutageWindow)
#include "tst_registeroutagewindow.moc"
