// The main connection across outages of its database: a PostgreSQL server of the test's own
// that restarts, stops and ends sessions; an SQLite file that is replaced or whose disk fills;
// the connection monitor's back-off, its messages and its protocol rows.
#include "PgCluster.h"
#include "TestHome.h"

#include "foundation/ConnectionFault.h"
#include "foundation/ConnectionMonitor.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QTest>
#include <memory>

namespace {
int count(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {}) {
    return Sql::scalar(db, sql, args, -1).toInt();
}

int protocolRows(const TestHome& t, const QString& start) {
    return Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion LIKE ?",
                       {start + "%"})
        .toInt();
}

// A business database on the cluster's data source, in the fixture's home folder.
std::unique_ptr<TestHome> homeOn(PgCluster& pg) {
    Q_UNUSED(pg);
    return std::make_unique<TestHome>(QStringLiteral("odbc"), QDateTime::currentDateTime(),
                                      PgCluster::dataSource());
}

// Takes the SQLite file of the fixture away: a folder stands where it was.
void replaceByFolder(const QString& path) {
    QVERIFY(QFile::rename(path, path + ".away"));
    QVERIFY(QDir().mkdir(path));
}

void putBack(const QString& path) {
    QVERIFY(QDir().rmdir(path));
    QVERIFY(QFile::rename(path + ".away", path));
}

// A small tmpfs of its own (needs root); "" when it cannot be mounted here.
QString mountSmallDisk(const QString& folder, const QString& size) {
    QDir().mkpath(folder);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", folder}) != 0)
        return QString();
    return folder;
}
} // namespace

class TstDatabaseOutage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_pg = std::make_unique<PgCluster>();
        if (!PgCluster::unavailableReason().isEmpty() || !m_pg->setUp()) {
            qWarning("No PostgreSQL of its own: %s", qPrintable(m_pg->error()));
            m_pg.reset();
        }
    }

    // What a failing statement says: the database is out of reach, or only this statement
    // failed. Codes and texts as the drivers give them.
    void classification_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("lost");
        QTest::newRow("admin shutdown") << "state"
                                        << "57P01" << true;
        QTest::newRow("crash shutdown") << "state"
                                        << "57P02" << true;
        QTest::newRow("cannot connect now") << "state"
                                            << "57P03" << true;
        QTest::newRow("link failure") << "state"
                                      << "08S01" << true;
        QTest::newRow("connection refused") << "state"
                                            << "08001" << true;
        QTest::newRow("syntax error") << "state"
                                      << "42601" << false;
        QTest::newRow("duplicate table") << "state"
                                         << "42P07" << false;
        QTest::newRow("deadlock") << "state"
                                  << "40P01" << false;
        QTest::newRow("sqlite busy after wait") << "sqlite"
                                                << "5" << true;
        QTest::newRow("sqlite read-only") << "sqlite"
                                          << "8" << true;
        QTest::newRow("sqlite I/O short read") << "sqlite"
                                               << "522" << true;
        QTest::newRow("sqlite disk full") << "sqlite"
                                          << "13" << true;
        QTest::newRow("sqlite cannot open") << "sqlite"
                                            << "14" << true;
        QTest::newRow("sqlite constraint") << "sqlite"
                                           << "19" << false;
        QTest::newRow("sqlite unique constraint") << "sqlite"
                                                  << "2067" << false;
        QTest::newRow("sqlite generic error") << "sqlite"
                                              << "1" << false;
        QTest::newRow("server closed") << "text"
                                       << "server closed the connection unexpectedly" << true;
        QTest::newRow("connection lost") << "text"
                                         << "The connection has been lost" << true;
        QTest::newRow("refused") << "text"
                                 << "connection to server at \"127.0.0.1\", port 5 failed: "
                                    "Connection refused"
                                 << true;
        QTest::newRow("unknown column") << "text"
                                        << "column \"x\" does not exist" << false;
    }
    void classification() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(bool, lost);
        if (kind == "state")
            QCOMPARE(ConnectionFault::isLostSqlState(value), lost);
        else if (kind == "sqlite")
            QCOMPARE(ConnectionFault::isLostSqliteCode(value.toInt()), lost);
        else
            QCOMPARE(ConnectionFault::isLostText(value), lost);
    }

    // The server restarts (both modes) or ends the session: the next statement finds the
    // connection lost; it is opened again in place, so a copy of the connection taken before
    // works again, as do statements prepared anew. A plain failing statement is no outage.
    void postgresLosesAndRegains_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("restart fast") << "fast";
        QTest::newRow("restart immediate") << "immediate";
        QTest::newRow("session ended") << "terminate";
    }
    void postgresLosesAndRegains() {
        if (!m_pg)
            QSKIP("no PostgreSQL server of its own here");
        QFETCH(QString, how);
        auto t = homeOn(*m_pg);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        const QSqlDatabase held = t->db->main();
        QVERIFY(t->db->statements().exec(held, "SELECT 1", {}).ok());
        bool ok = false;
        Sql::exec(held, "SELECT no_such_column FROM tbl_config", {}, &ok);
        QVERIFY(!ok);
        QVERIFY2(!t->db->isLost(), "a failing statement is no outage");

        if (how == "terminate")
            QVERIFY(m_pg->terminateSessions() >= 1);
        else
            QVERIFY(m_pg->restart(how));
        const quint64 before = t->db->losses();
        QCOMPARE(count(held, "SELECT Count(*) FROM tbl_config"), -1);
        QVERIFY(t->db->isLost());
        QVERIFY(t->db->losses() > before);

        QString why;
        QVERIFY2(t->db->reconnectMain(&why), qPrintable(why));
        QVERIFY(!t->db->isLost());
        QVERIFY(count(held, "SELECT Count(*) FROM tbl_config") > 0);
        QVERIFY(t->db->statements().exec(held, "SELECT 1", {}).ok());
        QVERIFY(t->db->checkMain());
        // The new session is set up as the first one was.
        QCOMPARE(Sql::scalar(held, "SHOW parallel_setup_cost").toString(), QString("10000"));
    }

    // While the server is stopped, reconnecting fails and says why; the place names the
    // server and port. Started again, the connection comes back.
    void postgresStoppedAndStarted() {
        if (!m_pg)
            QSKIP("no PostgreSQL server of its own here");
        auto t = homeOn(*m_pg);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        QCOMPARE(t->db->mainPlace(), QString("Server 127.0.0.1:%1 (Datenquelle %2)")
                                         .arg(m_pg->port())
                                         .arg(PgCluster::dataSource()));
        QVERIFY(m_pg->stop());
        QVERIFY(!t->db->checkMain());
        QString why;
        QVERIFY(!t->db->reconnectMain(&why));
        QVERIFY2(why.contains("refused", Qt::CaseInsensitive), qPrintable(why));
        QVERIFY(t->db->isLost());
        QVERIFY(m_pg->start());
        QVERIFY2(t->db->reconnectMain(&why), qPrintable(why));
        QVERIFY(count(t->db->main(), "SELECT Count(*) FROM tbl_config") > 0);
    }

    // The SQLite file replaced by a folder while the till runs: SQLite would go on writing
    // into the file that is gone; the check before an action notices, reconnecting names the
    // file, and once the file is back everything works on the same connection.
    void sqliteFileReplaced() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString path = t.path("data/db_source.posdb");
        const QSqlDatabase held = t.db->main();
        QVERIFY(t.db->checkMain());
        replaceByFolder(path);
        QVERIFY(!t.db->checkMain());
        QVERIFY(t.db->isLost());
        QString why;
        QVERIFY(!t.db->reconnectMain(&why));
        QVERIFY2(why.contains(path), qPrintable(why));
        QCOMPARE(t.db->mainPlace(), "Datei " + QDir::toNativeSeparators(path));
        putBack(path);
        QVERIFY2(t.db->reconnectMain(&why), qPrintable(why));
        QVERIFY(count(held, "SELECT Count(*) FROM tbl_config") > 0);
    }

    // A full disk under the SQLite file: the write fails as an outage (and is not half done);
    // with room again the database works on.
    void sqliteDiskFull() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QString disk = mountSmallDisk(t.path("disk"), "1m");
        if (disk.isEmpty())
            QSKIP("a small disk cannot be mounted here (needs root)");
        auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", disk}); });
        const QString file = disk + "/db_source.posdb";
        t.db->closeMain();
        QVERIFY(QFile::copy(t.path("data/db_source.posdb"), file));
        t.settings->writeConfigValue("GLOBAL", "DBPath", file);
        QVERIFY2(t.db->openMain(false), qPrintable(t.db->lastError()));
        const QSqlDatabase db = t.db->main();
        {
            QFile filler(disk + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(64 * 1024, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
        const int before = count(db, "SELECT Count(*) FROM TBL_MONITORING");
        bool ok = false;
        Sql::exec(db, "INSERT INTO TBL_MONITORING (M_DESCR) VALUES (?)",
                  {QString(300000, QLatin1Char('y'))}, &ok);
        QVERIFY(!ok);
        QVERIFY(t.db->isLost());
        QVERIFY(QFile::remove(disk + "/filler"));
        QString why;
        QVERIFY2(t.db->reconnectMain(&why), qPrintable(why));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_MONITORING"), before);
        Sql::exec(db, "INSERT INTO TBL_MONITORING (M_DESCR) VALUES (?)", {"klein"}, &ok);
        QVERIFY(ok);
    }

    // The waits between reconnect attempts grow and stay at 10 s: a server that is away is
    // not hammered.
    void retryDelays_data() {
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("delay");
        QTest::newRow("first") << 0 << 500;
        QTest::newRow("after one") << 1 << 1000;
        QTest::newRow("after two") << 2 << 2000;
        QTest::newRow("after three") << 3 << 4000;
        QTest::newRow("after four") << 4 << 8000;
        QTest::newRow("after five") << 5 << 10000;
        QTest::newRow("after many") << 40 << 10000;
    }
    void retryDelays() {
        QFETCH(int, failed);
        QFETCH(int, delay);
        QCOMPARE(ConnectionMonitor::retryDelay(failed), delay);
    }

    // Actions while the file is gone: one message per action naming the file, however many
    // statements failed; a read that fails outside an action is told once. The monitor
    // reconnects by itself in the background once the file is back, writes the outage and
    // the return to the protocol once each, and actions work again.
    void monitorTellsAndComesBack() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        ConnectionMonitor monitor(*t.db, t.protocol.get(), &t.prompts);
        QVERIFY(monitor.run([] {}));
        const QString path = t.path("data/db_source.posdb");
        replaceByFolder(path);

        bool ran = false;
        QVERIFY(!monitor.run([&] { ran = true; }));
        QVERIFY2(!ran, "the action runs only when the database is there");
        QCOMPARE(t.prompts.asked.size(), 1);
        QCOMPARE(t.prompts.asked.last().title, ConnectionMonitor::title());
        QVERIFY(t.prompts.asked.last().text.contains(path));
        QVERIFY(!monitor.isAvailable());

        // Several statements outside an action, in one turn of the event loop: one message.
        for (int i = 0; i < 5; ++i)
            Sql::scalar(t.db->main(), "SELECT Count(*) FROM tbl_config");
        QCoreApplication::processEvents();
        QTRY_COMPARE(t.prompts.asked.size(), 2);
        QTest::qWait(50);
        QCOMPARE(t.prompts.asked.size(), 2);

        putBack(path);
        QTRY_VERIFY_WITH_TIMEOUT(monitor.isAvailable(), 5000);
        QVERIFY(monitor.backgroundAttempts() >= 1);
        QCOMPARE(protocolRows(t, "Datenbank nicht erreichbar"), 1);
        QCOMPARE(protocolRows(t, "Datenbank wieder erreichbar"), 1);
        QVERIFY(monitor.run([&] { ran = true; }));
        QVERIFY(ran);
        QCOMPARE(t.prompts.asked.size(), 2);
    }

    // A server restarted while the till waits is reached again before the next action: the
    // operator sees nothing of it. A read that loses its connection half way runs once more.
    void monitorRidesOutRestartWhileIdle() {
        if (!m_pg)
            QSKIP("no PostgreSQL server of its own here");
        auto t = homeOn(*m_pg);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        ConnectionMonitor monitor(*t->db, t->protocol.get(), &t->prompts);
        QVERIFY(m_pg->restart("fast"));
        QTest::qWait(1100); // idle long enough to be checked first
        int rows = -1;
        QVERIFY(
            monitor.run([&] { rows = count(t->db->main(), "SELECT Count(*) FROM tbl_config"); }));
        QVERIFY(rows > 0);
        QVERIFY(t->prompts.asked.isEmpty());

        int runs = 0;
        QVERIFY(monitor.read([&] {
            if (++runs == 1)
                m_pg->terminateSessions();
            rows = count(t->db->main(), "SELECT Count(*) FROM tbl_config");
        }));
        QCOMPARE(runs, 2);
        QVERIFY(rows > 0);
        QVERIFY(t->prompts.asked.isEmpty());
    }

    // The server stays away: attempts in the background follow the back-off, each tap tries
    // at once and is told, and the first tap after the server is back works.
    void monitorBacksOffWhileServerAway() {
        if (!m_pg)
            QSKIP("no PostgreSQL server of its own here");
        auto t = homeOn(*m_pg);
        QVERIFY2(t->ok(), qPrintable(t->error()));
        ConnectionMonitor monitor(*t->db, t->protocol.get(), &t->prompts);
        QVERIFY(m_pg->stop("immediate"));
        QVERIFY(!monitor.run([] {}));
        QCOMPARE(t->prompts.asked.size(), 1);
        QVERIFY(t->prompts.asked.last().text.contains(QString(":%1").arg(m_pg->port())));
        QTest::qWait(2000);
        // 0.5 s, then 1 s: two attempts in two seconds, not dozens.
        QVERIFY2(monitor.backgroundAttempts() >= 1 && monitor.backgroundAttempts() <= 3,
                 qPrintable(QString::number(monitor.backgroundAttempts())));
        QVERIFY(monitor.nextRetryIn() > 0);
        QVERIFY(!monitor.run([] {}));
        QVERIFY(!monitor.run([] {}));
        QCOMPARE(t->prompts.asked.size(), 3);
        // Back: the next tap reaches it at once, whatever the back-off has come to.
        QVERIFY(m_pg->start());
        QVERIFY(monitor.run([] {}));
        QVERIFY(monitor.isAvailable());
        QCOMPARE(t->prompts.asked.size(), 3);
    }

private:
    std::unique_ptr<PgCluster> m_pg;
};

QTEST_GUILESS_MAIN(TstDatabaseOutage)
#include "tst_databaseoutage.moc"
