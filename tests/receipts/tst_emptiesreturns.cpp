/*
 * Exercises the return of empties from intake to printed note. Intakes fill the ledger
 * tbl_leergut, addPending collects what goes back, and book turns the pending rows into negative
 * ledger rows that share one number in Lg_abgabe; stock, history and rows then read the result
 * back. The database tests each set up their own TestHome for the engine named by the data row and
 * stop at once if it isn't ready. Several of them end with balanceFault, because
 * tbl_leergut_bestand has to agree with the ledger whoever wrote the rows. One test runs two
 * driver processes against the same database, and the last two tests work on plain values.
 */
#include "StoredReceipts.h"
#include "TestHome.h"
#include "foundation/Sql.h"
#include "receipts/EmptiesReturns.h"
#include "receipts/TakingsOverview.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTest>

namespace {
// Sum gives NULL for a kind without rows or with only NULL quantities; such a kind counts as 0
// here and so matches a balance that has gone back to 0.
double ledgerSum(const QSqlDatabase& db, qint64 kind) {
    return Sql::scalar(db, QStringLiteral("SELECT Sum(Lg_menge) FROM tbl_leergut WHERE Pf_ID = ?"),
                       {kind}, 0.0)
        .toDouble();
}

// A kind that isn't listed gives -1, so it can't be mistaken for a listed kind whose stock is 0.
// The check of kind 3 in balanceFollowsEveryChange depends on this difference.
double stockOf(const QList<TakingsOverview::StockRow>& rows, qint64 kind) {
    for (const TakingsOverview::StockRow& r : rows)
        if (r.id == kind)
            return r.stock;
    return -1;
}

// Every kind's balance equals the sum of its ledger rows.
QString balanceFault(const QSqlDatabase& db) {
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT Pf_ID, Bestand FROM tbl_leergut_bestand"));
    while (q.next()) {
        const double sum = ledgerSum(db, q.value(0).toLongLong());
        // The exact comparison of doubles holds because the tests book whole quantities, which a
        // double stores without rounding.
        if (sum != q.value(1).toDouble())
            return QStringLiteral("kind %1: balance %2, ledger %3")
                .arg(q.value(0).toString(), q.value(1).toString())
                .arg(sum);
    }
    // The loop starts from the balance table and can't notice a kind that has ledger rows but no
    // balance row, so those are counted separately. Ledger rows without a kind don't matter, as
    // Count(DISTINCT) skips NULL.
    const int missing =
        Sql::scalar(db, QStringLiteral("SELECT Count(DISTINCT Pf_ID) FROM tbl_leergut WHERE Pf_ID"
                                       " NOT IN (SELECT Pf_ID FROM tbl_leergut_bestand)"))
            .toInt();
    // An empty string means that no fault was found; the callers test for that and print the text
    // otherwise.
    return missing == 0 ? QString() : QStringLiteral("%1 kinds without a balance").arg(missing);
}

// Names the test's own database to the driver, so that its bookings can be counted here
// afterwards. An engine other than "odbc" gets the SQLite file in the test's home.
QStringList databaseArguments(const TestHome& t, const QString& engine) {
    if (engine == QLatin1String("odbc"))
        return {
            QStringLiteral("--odbc"),
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LEERGUT_TEST_ODBC_DSN")),
            QStringLiteral("--schema"), t.odbcSchema()};
    return {QStringLiteral("--sqlite"), t.path(QStringLiteral("data/db_source.posdb"))};
}
} // namespace

// Qt Test runs a slot ending in _data before the test of the same name and then repeats the test
// for each row. The tests fetch "engine", so the rows from addEngineRows have to provide that
// column.
class TstEmptiesReturns : public QObject {
    Q_OBJECT
private slots:
    void returnLowersStock_data() { TestHome::addEngineRows(); }
    void returnLowersStock();
    void numbersContinueAfterDeletedRows_data() { TestHome::addEngineRows(); }
    void numbersContinueAfterDeletedRows();
    void nothingPendingBooksNothing_data() { TestHome::addEngineRows(); }
    void nothingPendingBooksNothing();
    void pendingRows_data() { TestHome::addEngineRows(); }
    void pendingRows();
    void balanceFollowsEveryChange_data() { TestHome::addEngineRows(); }
    void balanceFollowsEveryChange();
    void workplacesBookAtOnce_data() { TestHome::addEngineRows(); }
    void workplacesBookAtOnce();
    void quantities_data();
    void quantities();
    void noteAndDetailRows();
};

// Stock 25, a return of 10: stock 15, the history shows the return at -10 and its total.
void TstEmptiesReturns::returnLowersStock() {
    QFETCH(QString, engine);
    TestHome t(engine);
    // On failure this leaves the test, so the database pointer below is used only after a
    // successful setup.
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg"), 0.08, 20));
    // The second intake of kind 1 has another name and price but counts towards the same stock: 20
    // + 5 = 25. Kind 2 takes no part in the return and must keep its 4.
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg neu"), 0.10, 5));
    QVERIFY(StoredReceipts(db).addIntake(2, QStringLiteral("Kasten"), 3.10, 4));
    EmptiesReturns r(t.session);
    QCOMPARE(stockOf(r.stock(), 1), 25.0);
    // The takings overview has its own stock query and must arrive at the same figure.
    QCOMPARE(stockOf(TakingsOverview::stock(db), 1), 25.0);

    QVERIFY(r.addPending(1, 10));
    QCOMPARE(r.pending().size(), 1);
    // Name and price of the kind's first ledger row.
    QCOMPARE(r.pending().first().name, QStringLiteral("Mehrweg"));
    const EmptiesReturns::Booking b = r.book(7);
    QCOMPARE(int(b.outcome), int(EmptiesReturns::Outcome::Booked));
    QCOMPARE(b.head.number, qint64(1));
    QCOMPARE(b.head.supplierId, qint64(7));
    // Comparing with now() after the booking works only while the test clock stands still.
    QCOMPARE(b.head.time, t.clock->now());

    QCOMPARE(stockOf(r.stock(), 1), 15.0);
    QCOMPARE(stockOf(r.stock(), 2), 4.0);
    // Booking uses up the pending rows; if they stayed, the next return would contain them again.
    QVERIFY(r.pending().isEmpty());
    const QList<EmptiesReturns::Head> history = r.history();
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().number, qint64(1));
    QCOMPARE(history.first().supplierId, qint64(7));
    QCOMPARE(history.first().time, t.clock->now());
    const QList<EmptiesReturns::Row> rows = r.rows(1);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().quantity, -10.0);
    // The row holds -10 but the total is positive: 10 x 0.08 = 0.80, which is 80 cents. With the
    // price of the second intake, 0.10, it would be 100.
    QCOMPARE(EmptiesReturns::totalCents(rows), qint64(80));
    QVERIFY2(balanceFault(db).isEmpty(), qPrintable(balanceFault(db)));
}

void TstEmptiesReturns::numbersContinueAfterDeletedRows() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg"), 0.08, 100));
    EmptiesReturns r(t.session);
    // Each round books a separate return of 2, so the numbers must rise by one per booking,
    // starting at 1 in an empty ledger.
    for (qint64 expected : {qint64(1), qint64(2), qint64(3)}) {
        QVERIFY(r.addPending(1, 2));
        QCOMPARE(r.book(0).head.number, expected);
    }
    // The newest return's rows go (as a hand-made correction would): its number is not
    // handed out again.
    QVERIFY(Sql::execAll(db, {QStringLiteral("DELETE FROM tbl_leergut WHERE Lg_abgabe = 3")}));
    QVERIFY(r.addPending(1, 2));
    // The highest number left in the ledger is 2, so a number taken from the ledger alone would be
    // 3 again. Getting 4 shows that the last number is remembered elsewhere.
    QCOMPARE(r.book(0).head.number, qint64(4));
    // A database whose ledger holds higher numbers than the counter (written by an older
    // program) goes on after its highest.
    QVERIFY(Sql::execAll(db, {QStringLiteral("UPDATE tbl_leergut SET Lg_abgabe = 40 WHERE"
                                             " Lg_abgabe = 4")}));
    QVERIFY(r.addPending(1, 2));
    // The counter stands at 4 and the ledger at 40; the larger one decides, so the next number is
    // 41.
    QCOMPARE(r.book(0).head.number, qint64(41));
    // Three returns of 2, then numbers 4 and 41 with 2 each, and 2 back from the deleted return 3:
    // 100 - 6 - 2 - 2 + 2 = 92.
    QCOMPARE(stockOf(r.stock(), 1), 100.0 - 3 * 2 - 2 - 2 + 2);
    QVERIFY2(balanceFault(db).isEmpty(), qPrintable(balanceFault(db)));
}

void TstEmptiesReturns::nothingPendingBooksNothing() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg"), 0.08, 5));
    EmptiesReturns r(t.session);
    const EmptiesReturns::Booking b = r.book(3);
    QCOMPARE(int(b.outcome), int(EmptiesReturns::Outcome::NothingPending));
    QVERIFY(b.rows.isEmpty());
    QVERIFY(r.history().isEmpty());
    // The one row is the intake, so the refused booking has left no trace in the ledger.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM tbl_leergut")).toInt(), 1);
    // A repeated tap after a booking finds the list empty: booked once.
    QVERIFY(r.addPending(1, 5));
    QCOMPARE(int(r.book(3).outcome), int(EmptiesReturns::Outcome::Booked));
    // The booking just before has emptied the pending list, which is what keeps a second call from
    // storing the return again.
    QCOMPARE(int(r.book(3).outcome), int(EmptiesReturns::Outcome::NothingPending));
    QCOMPARE(r.history().size(), 1);
    QCOMPARE(r.addPending(1, 1), false); // the stock is 0 now
}

void TstEmptiesReturns::pendingRows() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    // Kind 2 comes in before kind 1, so the order by kind checked below can't be the order of
    // entry.
    QVERIFY(StoredReceipts(db).addIntake(2, QStringLiteral("Kasten"), 3.10, 3));
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("Mehrweg"), 0.08, 2));
    QVERIFY(StoredReceipts(db).addIntake(3, QStringLiteral("Einweg"), 0.25, 1));
    // The two rows of kind 3 cancel out: the kind has ledger rows, yet its stock is 1 - 1 = 0.
    QVERIFY(StoredReceipts(db).addIntake(3, QStringLiteral("Einweg"), 0.25, -1));
    EmptiesReturns r(t.session);
    QCOMPARE(r.addPending(3, 1), false); // stock 0
    QCOMPARE(r.addPending(4, 1), false); // no ledger rows
    // Kind 2 has stock, so this refusal and the next come from the quantity alone: 0 and
    // kMaxQuantity + 1 lie just outside the accepted range.
    QCOMPARE(r.addPending(2, 0), false);
    QCOMPARE(r.addPending(2, EmptiesReturns::kMaxQuantity + 1), false);
    QVERIFY(r.addPending(2, 2));
    QVERIFY(r.addPending(1, 2));
    QVERIFY(r.addPending(2, 9)); // not checked against the stock; a second row of the kind
    QList<EmptiesReturns::Pending> p = r.pending();
    QCOMPARE(p.size(), 3);
    // Kind 1 was added second but comes first; the two rows of kind 2 follow at indexes 1 and 2 in
    // the order they were added.
    QCOMPARE(p.at(0).kindId, qint64(1)); // in Pf_ID order
    QCOMPARE(p.at(1).quantity, 2.0);
    QCOMPARE(p.at(2).quantity, 9.0);
    // Removal goes by the row's own id, not by kind, so the other row of kind 2 stays. A second
    // removal of the same id finds nothing and returns false.
    QVERIFY(r.removePending(p.at(2).id));
    QCOMPARE(r.removePending(p.at(2).id), false);
    p = r.pending();
    QCOMPARE(p.size(), 2);
    // The pending list is kept in the database, for every workplace and the next opening.
    QCOMPARE(EmptiesReturns(t.session).pending().size(), 2);
}

// The balance follows inserts, updates and deletes written by any program.
void TstEmptiesReturns::balanceFollowsEveryChange() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    // The steps build on each other, so their order matters. Kind 1 goes from 7 to 9, then to 12
    // when the row without a kind joins it, and to 3 when row 'a' is deleted. Kind 2 loses 'b' to
    // kind 3 and is left with the row whose NULL quantity becomes 4.
    const QStringList steps = {
        QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge) VALUES"
                       " (1, 'a', 0.08, 7)"),
        QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge) VALUES"
                       " (2, 'b', 0.25, 3)"),
        QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge) VALUES"
                       " (NULL, 'ohne Sorte', 0.25, 3)"),
        QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge) VALUES"
                       " (2, 'ohne Menge', 0.25, NULL)"),
        QStringLiteral("UPDATE tbl_leergut SET Lg_menge = 9 WHERE Pf_ID = 1"),
        QStringLiteral("UPDATE tbl_leergut SET Pf_ID = 3 WHERE Pf_name = 'b'"),
        QStringLiteral("UPDATE tbl_leergut SET Lg_menge = 4 WHERE Lg_menge IS NULL"),
        QStringLiteral("UPDATE tbl_leergut SET Pf_ID = 1 WHERE Pf_ID IS NULL"),
        QStringLiteral("DELETE FROM tbl_leergut WHERE Pf_ID = 3"),
        QStringLiteral("DELETE FROM tbl_leergut WHERE Pf_name = 'a'"),
    };
    for (const QString& step : steps) {
        // Running one statement at a time lets a fault be pinned to the statement that caused it.
        QVERIFY2(Sql::execAll(db, {step}), qPrintable(step));
        const QString fault = balanceFault(db);
        QVERIFY2(fault.isEmpty(), qPrintable(step + QStringLiteral(": ") + fault));
    }
    EmptiesReturns r(t.session);
    QCOMPARE(stockOf(r.stock(), 1), 3.0);
    QCOMPARE(stockOf(r.stock(), 2), 4.0);
    // All rows of kind 3 are gone, but its balance row must remain with 0; stockOf would give -1
    // if the kind had vanished.
    QCOMPARE(stockOf(r.stock(), 3), 0.0);
    // A failed transaction leaves the balance as it was.
    QVERIFY(t.db->beginWrite());
    QVERIFY(StoredReceipts(db).addIntake(1, QStringLiteral("x"), 0.08, 50));
    t.db->rollback();
    // The intake inside the transaction would have made 53, so the rollback must undo the balance
    // together with the ledger row.
    QCOMPARE(stockOf(r.stock(), 1), 3.0);
}

// Two workplaces book returns at the same time: every return has its own number, every
// pending row is booked once, no return is mixed with another.
void TstEmptiesReturns::workplacesBookAtOnce() {
    QFETCH(QString, engine);
    TestHome t(engine);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QSqlDatabase db = t.db->main();
    // The stock is large because addPending refuses a kind whose stock is 0.
    for (qint64 kind : {qint64(1), qint64(2), qint64(3)})
        QVERIFY(
            StoredReceipts(db).addIntake(kind, QStringLiteral("Sorte %1").arg(kind), 0.25, 100000));
    const int rounds = 60;
    std::vector<std::unique_ptr<QProcess>> drivers;
    for (int w = 1; w <= 2; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(RETURNS_DRIVER));
        p->setArguments(QStringList{QStringLiteral("--home"),
                                    t.path(QStringLiteral("workplace%1").arg(w)),
                                    QStringLiteral("--supplier"), QString::number(w),
                                    QStringLiteral("--count"), QString::number(rounds)} +
                        databaseArguments(t, engine));
        // Both processes are started before either is waited for; waiting inside this loop would
        // run them one after the other.
        p->start();
        drivers.push_back(std::move(p));
    }
    double added = 0;
    int booked = 0;
    for (auto& d : drivers) {
        QVERIFY(d->waitForFinished(240000));
        QVERIFY2(d->exitStatus() == QProcess::NormalExit && d->exitCode() == 0,
                 d->readAllStandardError().constData());
        for (const QByteArray& line : d->readAllStandardOutput().split('\n')) {
            // The driver reports on standard output: "added " followed by a quantity, which starts
            // at character 6, and one "booked " line per return.
            if (line.startsWith("added "))
                added += line.mid(6).toDouble();
            else if (line.startsWith("booked "))
                ++booked;
        }
    }
    // Without a single booking, the comparisons below could hold trivially with 0 on both sides.
    QVERIFY(booked > 0);
    // One number per return, each with one supplier and one time.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT Count(DISTINCT Lg_abgabe) FROM tbl_leergut"
                                            " WHERE Lg_abgabe <> 0"))
                 .toInt(),
             booked);
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM (SELECT Lg_abgabe FROM"
                                            " tbl_leergut WHERE Lg_abgabe <> 0 GROUP BY Lg_abgabe"
                                            " HAVING Count(DISTINCT Lg_lieferant_id) > 1 OR"
                                            " Count(DISTINCT Lg_abgabe_datum) > 1) x"))
                 .toInt(),
             0);
    // The distinct numbers and the highest number both equal the count of bookings, so the numbers
    // run from 1 without a gap.
    QCOMPARE(Sql::scalar(db, QStringLiteral("SELECT Max(Lg_abgabe) FROM tbl_leergut")).toInt(),
             booked);
    const double returned =
        -Sql::scalar(db, QStringLiteral("SELECT Sum(Lg_menge) FROM tbl_leergut WHERE"
                                        " Lg_abgabe <> 0"))
             .toDouble();
    const double stillPending =
        Sql::scalar(db, QStringLiteral("SELECT Sum(Lg_menge) FROM tbl_leergutTemp"), {}, 0.0)
            .toDouble();
    // Rows may still be pending when the drivers stop. What was returned plus what is left must
    // give what was added, so nothing is lost or booked twice.
    QCOMPARE(returned + stillPending, added);
    QVERIFY2(balanceFault(db).isEmpty(), qPrintable(balanceFault(db)));
}

// The value 0 can stand for a refusal because 0 is itself not an accepted quantity.
void TstEmptiesReturns::quantities_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // 0 = refused
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("largest") << "99999" << 99999;
    QTest::newRow("blanks around") << " 12 " << 12;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("above 99.999") << "100000" << 0;
    QTest::newRow("negative") << "-3" << 0;
    QTest::newRow("decimal") << "2,5" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("letters") << "zehn" << 0;
}

void TstEmptiesReturns::quantities() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    int q = 0;
    // The parsed number is compared only for accepted texts; what q holds after a refusal is left
    // open.
    QCOMPARE(EmptiesReturns::parseQuantity(text, &q), expected != 0);
    if (expected)
        QCOMPARE(q, expected);
}

void TstEmptiesReturns::noteAndDetailRows() {
    const QList<EmptiesReturns::Row> rows = {{QStringLiteral("Mehrweg"), 0.08, -10},
                                             {QStringLiteral("Kasten"), 3.10, -2}};
    QCOMPARE(EmptiesReturns::totalCents(rows), qint64(80 + 620));
    const ReportRows note = EmptiesReturns::noteRows(rows, QStringLiteral("EURO"));
    // Two items give four rows: one per item, a separator and the total.
    QCOMPARE(note.size(), 4);
    QCOMPARE(note.at(0).text, QStringLiteral("1"));
    // The note prints the quantity without its sign, while the detail rows further down keep the
    // stored -10.
    QCOMPARE(note.at(0).cells, QStringList({"Mehrweg", "0,08", "10"}));
    QCOMPARE(note.at(1).cells, QStringList({"Kasten", "3,10", "2"}));
    QVERIFY(note.at(2).cells.isEmpty());
    QCOMPARE(note.at(3).cells, QStringList({"Gesamt: ", "7,00 EURO", ""}));
    const ReportRows details = EmptiesReturns::detailRows(rows, QStringLiteral("EURO"));
    QCOMPARE(details.size(), 4);
    QCOMPARE(details.at(0).cells, QStringList({"Mehrweg", "0,08", "-10"}));
    QCOMPARE(details.at(2).cells.at(1), QStringLiteral("----------"));
    // Here amount and currency stand in separate cells, whereas the note joins them in one and
    // leaves the last cell empty.
    QCOMPARE(details.at(3).cells, QStringList({"Gesamt: ", "7,00", "EURO"}));
}

// The guiless main creates no GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TstEmptiesReturns)
#include "tst_emptiesreturns.moc"
