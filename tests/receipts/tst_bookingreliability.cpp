// Booking under real load on the real engines: four registers booking at the same time into one
// database, and a register killed at random moments while it books.
#include "TestHome.h"

#include "foundation/Money.h"

#include <QElapsedTimer>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

namespace {
// Where the driver processes find the database of the fixture.
QStringList databaseArguments(const TestHome& t, const QString& engine) {
    // The DSN comes from the environment and is passed on empty if the variable is not set. The
    // schema is the fixture's own, so the drivers work on the tables that checkDatabase() reads.
    if (engine == QLatin1String("odbc"))
        return {
            QStringLiteral("--odbc"),
            QProcessEnvironment::systemEnvironment().value(QStringLiteral("LEERGUT_TEST_ODBC_DSN")),
            QStringLiteral("--schema"), t.odbcSchema()};
    return {QStringLiteral("--sqlite"), t.path(QStringLiteral("data/db_source.posdb"))};
}

// Starts a driver and returns without waiting for it. The caller owns the process, and destroying
// the QProcess kills a driver still running. Register 1 works as operator 11, register 2 as 12:
// the driver looks up its receipt in progress by operator, so two drivers sharing one would pick
// up the same receipt. A count of 0 runs until killed.
std::unique_ptr<QProcess> startDriver(const TestHome& t, const QString& engine, int reg,
                                      int count) {
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral(BOOKING_DRIVER));
    p->setArguments(QStringList{QStringLiteral("--home"),
                                t.path(QStringLiteral("register%1").arg(reg)),
                                QStringLiteral("--register"), QString::number(reg),
                                QStringLiteral("--operator"), QString::number(10 + reg),
                                QStringLiteral("--count"), QString::number(count)} +
                    databaseArguments(t, engine));
    // Keeps error text out of standard output, where the tests count or wait for "booked" lines.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start();
    return p;
}

// "Einweg 0,25 #3/7 @42": line 3 of 7 of receipt in progress 42.
struct LineTag {
    int k = 0, n = 0;
    qint64 order = 0;
};
bool parseTag(const QString& name, LineTag* tag) {
    static const QRegularExpression re(QStringLiteral("#(\\d+)/(\\d+) @(\\d+)$"));
    const auto m = re.match(name);
    if (!m.hasMatch())
        return false;
    // toInt() gives 0 for a number too large for int, and isWhole() then rejects the line because
    // k is below 1 or above n.
    tag->k = m.captured(1).toInt();
    tag->n = m.captured(2).toInt();
    tag->order = m.captured(3).toLongLong();
    return true;
}

// A group of lines is whole when it holds lines 1..n of one receipt in progress exactly once.
bool isWhole(const QList<LineTag>& tags, qint64* order) {
    if (tags.isEmpty())
        return false;
    QSet<int> seen;
    for (const LineTag& t : tags) {
        if (t.n != tags.first().n || t.order != tags.first().order || t.k < 1 || t.k > t.n ||
            seen.contains(t.k))
            return false;
        seen.insert(t.k);
    }
    *order = tags.first().order;
    return seen.size() == tags.first().n;
}

// Everything that must hold after any number of bookings, finished or cut off. Returns "" or
// the first fault found. heads is set to the number of stored receipts.
QString checkDatabase(const TestHome& t, const QString& engine, int* heads) {
    // Reads through the fixture's own connection. The callers wait until their drivers have ended,
    // since a booking between two of these queries would look like a fault.
    const QSqlDatabase db = t.db->main();
    if (engine == QLatin1String("sqlite")) {
        const QString integrity =
            Sql::scalar(db, QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QLatin1String("ok"))
            return QStringLiteral("integrity_check: ") + integrity;
    }
    struct Head {
        QString number;
        qint64 cents = 0;
        QList<LineTag> tags;
        qint64 lineCents = 0;
    };
    QHash<qint64, Head> byId;
    QSqlQuery h =
        Sql::exec(db, QStringLiteral("SELECT ID, Rechnungsnr, Summe FROM TBL_BESTELLUNGEN"));
    QList<int> numbers;
    while (h.next()) {
        Head head;
        head.number = h.value(1).toString();
        head.cents = Money::toCents(h.value(2).toDouble());
        byId.insert(h.value(0).toLongLong(), head);
        numbers << head.number.toInt();
    }
    *heads = int(byId.size());
    // Once sorted, position i must hold i + 1, which finds gaps and doubles alike: 1, 2, 4 and 1,
    // 2, 2 both fail at position 2. A number that is not numeric reads as 0 and fails at the
    // front.
    std::sort(numbers.begin(), numbers.end());
    for (int i = 0; i < numbers.size(); ++i)
        if (numbers.at(i) != i + 1)
            return QStringLiteral(
                       "receipt numbers are not 1..%1 without gaps and doubles (at %2: %3)")
                .arg(numbers.size())
                .arg(i)
                .arg(numbers.at(i));
    // The counter is compared only once a receipt exists. It must be the highest number with
    // leading zeros to five digits, such as "00042".
    if (!numbers.isEmpty()) {
        const QString last =
            Sql::scalar(db, QStringLiteral("SELECT BonNr FROM tbl_BonNr")).toString();
        if (last.toInt() != numbers.last() || last.size() != 5)
            return QStringLiteral("tbl_BonNr holds %1, highest receipt is %2")
                .arg(last)
                .arg(numbers.last());
    }

    QHash<QString, double> lgLines; // deposit kind -> quantity booked in "LG" lines
    QSqlQuery v = Sql::exec(
        db,
        QStringLiteral("SELECT BonNr, PRODNAME, ProdPrice, PRODVOL, PLU, prodEAN FROM TBL_VWAREN"));
    while (v.next()) {
        // BonNr in this table is matched with the head's ID, not with its receipt number. The
        // contains() test has to come before byId[bon] below, which would otherwise create an
        // empty head.
        const qint64 bon = v.value(0).toLongLong();
        if (!byId.contains(bon))
            return QStringLiteral("line '%1' without its head %2")
                .arg(v.value(1).toString())
                .arg(bon);
        LineTag tag;
        if (!parseTag(v.value(1).toString(), &tag))
            return QStringLiteral("unexpected line name '%1'").arg(v.value(1).toString());
        Head& head = byId[bon];
        head.tags << tag;
        // Each line is rounded to whole cents before adding, so 0.15 times 7 counts as 105 and no
        // floating-point error builds up over the receipt.
        head.lineCents += Money::toCents(v.value(2).toDouble() * v.value(3).toDouble());
        if (v.value(4).toString() == QLatin1String("LG"))
            lgLines[v.value(5).toString()] += v.value(3).toDouble();
    }
    QHash<qint64, QString> bookedOrders; // receipt in progress -> receipt number
    qint64 sumHeads = 0, sumLines = 0;
    for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
        qint64 order = 0;
        // A head without lines also fails here, because isWhole() rejects an empty list. The order
        // number it returns comes from the line names and shows whether two receipts stem from the
        // same receipt in progress.
        if (!isWhole(it->tags, &order))
            return QStringLiteral("receipt %1 does not have all its lines (%2 stored)")
                .arg(it->number)
                .arg(it->tags.size());
        if (bookedOrders.contains(order))
            return QStringLiteral("receipt in progress %1 stored twice: %2 and %3")
                .arg(order)
                .arg(bookedOrders.value(order), it->number);
        bookedOrders.insert(order, it->number);
        if (it->cents != it->lineCents)
            return QStringLiteral("receipt %1: Summe %2 cents, lines %3 cents")
                .arg(it->number)
                .arg(it->cents)
                .arg(it->lineCents);
        sumHeads += it->cents;
        sumLines += it->lineCents;
    }
    if (sumHeads != sumLines)
        return QStringLiteral("sum of heads %1 != sum of lines %2").arg(sumHeads).arg(sumLines);

    QHash<QString, double> ledger;
    QSqlQuery lg = Sql::exec(db, QStringLiteral("SELECT Pf_ID, Lg_menge FROM tbl_leergut"));
    while (lg.next())
        ledger[lg.value(0).toString()] += lg.value(1).toDouble();
    // Compares kinds as well as sums, so a ledger entry for a kind without LG lines is a
    // difference too. Exact comparison of doubles works because the driver books whole quantities.
    if (ledger != lgLines)
        return QStringLiteral("empties ledger differs from the booked LG quantities");
    // The stock balance the database keeps moved with every ledger row, also for a register
    // killed in the middle of a booking.
    QHash<QString, double> balance;
    // A zero balance for a kind without ledger rows is skipped, as the ledger has no entry to
    // match it. A balance other than zero is kept for such a kind and makes the comparison fail.
    QSqlQuery b = Sql::exec(db, QStringLiteral("SELECT Pf_ID, Bestand FROM tbl_leergut_bestand"));
    while (b.next())
        if (b.value(1).toDouble() != 0 || ledger.contains(b.value(0).toString()))
            balance[b.value(0).toString()] = b.value(1).toDouble();
    if (balance != ledger)
        return QStringLiteral("stock balance differs from the empties ledger");

    // Receipts in progress: whole, and stored at most once.
    QHash<qint64, QList<LineTag>> inProgress;
    QSqlQuery temp = Sql::exec(db, QStringLiteral("SELECT tpBonID, tpProdName FROM TBL_TEMP"));
    while (temp.next()) {
        LineTag tag;
        if (!parseTag(temp.value(1).toString(), &tag))
            return QStringLiteral("unexpected receipt-in-progress line");
        inProgress[temp.value(0).toLongLong()] << tag;
    }
    for (auto it = inProgress.cbegin(); it != inProgress.cend(); ++it) {
        qint64 order = 0;
        // The order number in the names must also equal the tpBonID the lines are stored under, so
        // lines that ended up under another receipt are found.
        if (!isWhole(it.value(), &order) || order != it.key())
            return QStringLiteral("receipt in progress %1 is not whole").arg(it.key());
        // A kill between booking and clearing leaves lines of a receipt that is already stored;
        // that is allowed if the mark holds its number. For an unbooked one value() returns an
        // empty string, so the mark must be empty.
        const QString mark =
            Sql::scalar(db, QStringLiteral("SELECT O_TEXT FROM TBL_ORDERS WHERE OID = ?"),
                        {it.key()})
                .toString();
        // Booked (and marked with its number) or not booked at all.
        if (mark != bookedOrders.value(it.key()))
            return QStringLiteral("receipt in progress %1: mark '%2', stored as '%3'")
                .arg(it.key())
                .arg(mark, bookedOrders.value(it.key()));
    }
    return {};
}
} // namespace

class TstBookingReliability : public QObject {
    Q_OBJECT
private slots:
    // Four registers, each with its own operator, book 250 receipts each into one database.
    void concurrentRegisters_data() { TestHome::addEngineRows(); }
    void concurrentRegisters() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QElapsedTimer timer;
        timer.start();
        std::vector<std::unique_ptr<QProcess>> drivers;
        // All four are started before the first wait; waiting inside this loop would run them one
        // after another and test no concurrency.
        for (int reg = 1; reg <= 4; ++reg)
            drivers.push_back(startDriver(t, engine, reg, 250));
        for (auto& d : drivers) {
            QVERIFY(d->waitForFinished(240000));
            QVERIFY2(d->exitStatus() == QProcess::NormalExit && d->exitCode() == 0,
                     d->readAllStandardError().constData());
            // The driver also prints "booked" for a receipt it finds already booked, so this count
            // alone does not prove 250 new ones. The checks on heads and distinct numbers below do
            // that.
            QCOMPARE(d->readAllStandardOutput().count("booked "), 250);
        }
        qInfo("%s: 1000 receipts by 4 registers in %lld ms", qPrintable(engine), timer.elapsed());
        int heads = 0;
        const QString fault = checkDatabase(t, engine, &heads);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(heads, 1000);
        const QSqlDatabase db = t.db->main();
        QCOMPARE(
            Sql::scalar(db, "SELECT COUNT(DISTINCT Rechnungsnr) FROM TBL_BESTELLUNGEN").toInt(),
            1000);
        for (int reg = 1; reg <= 4; ++reg)
            QCOMPARE(Sql::scalar(db,
                                 "SELECT COUNT(*) FROM TBL_BESTELLUNGEN WHERE KassenID = ? AND "
                                 "PersonalID = ?",
                                 {QString::number(reg), QString::number(10 + reg)})
                         .toInt(),
                     250);
        // Each driver clears a receipt after booking it, so a clean run leaves no lines behind.
        QCOMPARE(Sql::scalar(db, "SELECT COUNT(*) FROM TBL_TEMP").toInt(), 0);
        QCOMPARE(Sql::scalar(db, "SELECT MAX(BonNr) FROM tbl_BonNr").toString(), "01000");
    }

    // A register killed with SIGKILL at random moments: after every kill the database is
    // consistent, and the next start books what was left without storing anything twice.
    void killedWhileBooking_data() {
        // Fills its own table instead of calling addEngineRows() because the number of kills
        // depends on the engine: 50 for sqlite, 25 for others.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("runs");
        for (const QString& e : TestHome::engines())
            QTest::newRow(qPrintable(e)) << e << (e == QLatin1String("sqlite") ? 50 : 25);
    }
    void killedWhileBooking() {
        QFETCH(QString, engine);
        QFETCH(int, runs);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The fixed seed repeats the series of delays, but not the receipts: the driver gets no
        // --seed and draws its own.
        QRandomGenerator random(20261213);
        int heads = 0;
        for (int run = 0; run < runs; ++run) {
            auto d = startDriver(t, engine, 1, 0);
            QVERIFY(d->waitForStarted());
            // Let it book a few receipts (or not even one), then pull the plug.
            if (!d->waitForReadyRead(20000))
                QFAIL(d->readAllStandardError().constData());
            // The wait above ends with the first output, so the kill comes 0 to 249 ms after a
            // "booked" line and can hit any step of a later receipt.
            QThread::msleep(random.bounded(0, 250));
            d->kill();
            // The process must be gone before the check, or it could still be writing while the
            // tables are read.
            QVERIFY(d->waitForFinished(20000));
            const QString fault = checkDatabase(t, engine, &heads);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(run) + fault));
        }
        // A last start books what the previous run left behind.
        auto d = startDriver(t, engine, 1, 1);
        QVERIFY(d->waitForFinished(60000));
        QCOMPARE(d->exitCode(), 0);
        const QString fault = checkDatabase(t, engine, &heads);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QCOMPARE(Sql::scalar(t.db->main(), "SELECT COUNT(*) FROM TBL_TEMP").toInt(), 0);
        qInfo("%s: %d kills, %d receipts stored", qPrintable(engine), runs, heads);
        // heads comes from the last check. After 50 kills at least 51 receipts must be stored, so
        // runs that merely start and die do not pass.
        QVERIFY(heads > runs);
    }
};

QTEST_GUILESS_MAIN(TstBookingReliability)
#include "tst_bookingreliability.moc"
