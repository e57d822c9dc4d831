// A year of a busy shop: every screen an operator or the owner uses, timed on a database with
// one day of data ("day 1") and, in the same run, with a year of it ("day 365").
//
//   bench_year [sqlite|odbc] [receipts per day] [runs]     (defaults: sqlite, 4000, 5)
//
// The data (YearData): 4 registers, 365 days, 4000 receipts a day by default (about 1.5
// million receipts, 14 million lines and as many ledger rows, 3 million protocol rows), daily
// closings and a weekly empties return (the first on day 1). Day 1 is filled with the layout's
// indexes in place; days 2 to 365 are filled without them, and the indexes (and the stock balance)
// are then built as an upgrade builds them. "odbc" uses the data source in $LEERGUT_TEST_ODBC_DSN.
//
// One line per screen with both medians and their "ratio" (target 1.5: flat in history). What
// must read the whole period is held to its floor instead: the journal of a month against the
// bare query of that month (2), the empties-returns history (every return ever booked) against
// the bare read of the same rows (1.5), the backup against the engine's copy plus zip (1.5).
#include "BenchSupport.h"
#include "JournalFloor.h"
#include "StartupProbe.h"
#include "YearData.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/DateFormats.h"
#include "foundation/Sql.h"
#include "office/CashJournalModel.h"
#include "receipts/DepositKindStore.h"
#include "receipts/EmptiesReturns.h"
#include "receipts/OperatorStore.h"
#include "receipts/ReceiptBooking.h"
#include "receipts/SupplierStore.h"
#include "receipts/TakingsOverview.h"
#include "receipts/XReport.h"
#include "register/ReceiptCompletion.h"
#include "register/ReceiptHistory.h"
#include "register/ReceiptInProgress.h"
#include "signon/SignOn.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {
QTextStream out(stdout);

using Figures = QList<std::pair<QString, double>>;

// The screens of one database state, with "today" the given day.
class Screens {
public:
    // Operator 2 is the one the generated receipts are booked under, and register 1 is one of
    // their registers, so the session's queries find data.
    Screens(BenchSupport::Home& home, FixedClock& clock, const YearData& data, int runs)
        : m_home(home), m_clock(clock), m_data(data), m_runs(runs) {
        m_session = home.session();
        m_session.operatorId = QStringLiteral("2");
        m_session.registerId = QStringLiteral("1");
    }

    Figures measure(int day) {
        m_day = day;
        m_clock.set(m_data.at(day, QTime(20, 30)));
        Figures f;
        if (isSqlite())
            f << timed(QStringLiteral("program start to login ready"), [&] { startProgram(); });
        f << signOn() << presses();
        f << timed(
            QStringLiteral("booking a 10-line receipt"), [&] { book(); }, [&] { tenPresses(); });
        history(&f);
        f << timed(QStringLiteral("X report"),
                   [&] { XReport::forOperator(m_session, m_session.operatorId); });
        f << timed(QStringLiteral("takings overview"), [&] { TakingsOverview::forNow(m_session); });
        journal(&f);
        f << timed(QStringLiteral("empties stock"), [&] { TakingsOverview::stock(db()); });
        f << timed(kReturnsHistory, [&] {
            EmptiesReturns returns(m_session);
            const QList<EmptiesReturns::Head> heads = returns.history();
            if (!heads.isEmpty())
                returns.rows(heads.last().number);
        });
        f << timed(QStringLiteral("suppliers list"), [&] { SupplierStore(m_session).active(); });
        f << timed(QStringLiteral("staff list"), [&] { OperatorStore(db()).activeOperators(); });
        return f;
    }

    // The month's journal and its sort by "Preis" at `day`, each next to its bare query.
    std::pair<double, double> journalMonthFloors(int day) {
        const CashJournalModel::Query q = monthQuery(day);
        const QVariantList period{DateFormats::toDb(q.from), DateFormats::toDb(q.to)};
        // Opening a journal needs both its rows and its total, so this floor runs both queries.
        // The floor of the sort fetches the rows alone.
        const double open = BenchSupport::medianMs(m_runs, [&] {
            JournalFloor::rows(db(), period, QStringLiteral("tbl_vwaren.date"));
            JournalFloor::total(db(), period);
        });
        const double sort = BenchSupport::medianMs(m_runs, [&] {
            JournalFloor::rows(db(), period, QStringLiteral("tbl_vwaren.ProdPrice"));
        });
        return {open, sort};
    }

    // The empties-returns history lists every return ever booked (one on day 1, one a week
    // after that), so it is held to the bare read of what it shows: the returns and the rows
    // of the last one, the values as the driver hands them over and the times read by Qt's ISO
    // reader (a local time each, as the screen needs them). Also the number of returns.
    std::pair<double, int> returnsHistoryFloor() {
        int returns = 0;
        const double ms =
            timed(kReturnsHistory, [&] {
                QSqlQuery heads =
                    Sql::exec(db(), QStringLiteral("SELECT Lg_abgabe, Min(Lg_abgabe_datum),"
                                                   " Min(Lg_lieferant_id) FROM tbl_leergut WHERE"
                                                   " Lg_abgabe_datum IS NOT NULL AND Lg_abgabe > 0"
                                                   " GROUP BY Lg_abgabe ORDER BY Lg_abgabe"));
                QList<QVariantList> list;
                while (heads.next())
                    list.append({heads.value(0),
                                 QDateTime::fromString(heads.value(1).toString(), Qt::ISODate),
                                 heads.value(2)});
                returns = int(list.size());
                if (list.isEmpty())
                    return;
                QSqlQuery rows =
                    Sql::exec(db(),
                              QStringLiteral("SELECT Pf_name, Lg_preis, Lg_menge FROM"
                                             " tbl_leergut WHERE Lg_abgabe = ? ORDER BY ID"),
                              {list.last().first()});
                QList<QVariantList> lines;
                while (rows.next())
                    lines.append({rows.value(0), rows.value(1), rows.value(2)});
            }).second;
        return {ms, returns};
    }

    static inline const QString kReturnsHistory = QStringLiteral("empties-returns history");

private:
    QSqlDatabase db() const { return m_home.database.main(); }
    bool isSqlite() const { return m_home.database.dialect().isSqlite(); }

    // The median of m_runs runs of step (after one to warm up); prepare runs untimed before
    // each. A step without preparation that takes under a few milliseconds is timed in
    // batches of that length (the time of one step given), so the clock's grain and a single
    // interruption do not decide its figure.
    std::pair<QString, double> timed(const QString& name, const std::function<void()>& step,
                                     const std::function<void()>& prepare = {}) {
        constexpr double kBatchMs = 5;
        int batch = 1;
        if (!prepare) {
            const double once = BenchSupport::timeRuns(1, step).first();
            batch = once >= kBatchMs ? 1 : std::min(1000, int(kBatchMs / std::max(once, 0.001)));
        }
        QList<double> times;
        for (int i = 0; i <= m_runs; ++i) {
            if (prepare)
                prepare();
            const double ms = BenchSupport::timeRuns(1,
                                                     [&] {
                                                         for (int k = 0; k < batch; ++k)
                                                             step();
                                                     })
                                  .first() /
                              batch;
            if (i > 0)
                times << ms;
        }
        return {name, BenchSupport::median(times)};
    }

    void startProgram() {
        // A start that never became ready has no meaningful time, so the whole benchmark ends with
        // exit code 1.
        if (StartupProbe::untilReady(StartupProbe::tillProgram(),
                                     {QStringLiteral("--home"), m_home.dir.path()}) < 0)
            std::exit(1);
    }

    std::pair<QString, double> signOn() {
        SignOn login(m_session);
        // Signing off is the untimed preparation, so each timed sign-on starts from a signed-off
        // session and the last one leaves the operator signed on.
        return timed(
            QStringLiteral("sign-on"),
            [&] {
                if (login.signOn(QStringLiteral("2000")).outcome != SignOn::Outcome::SignedOn)
                    out << "sign-on failed" << Qt::endl;
            },
            [&] { SignOn::signOff(m_session); });
    }

    qint64 kind(int i) const {
        // The list is loaded at the first call and kept for the rest of the run. The index wraps
        // around, which needs at least one deposit kind; YearData::prepare() fails without one.
        static const QList<DepositKind> kinds = DepositKindStore(m_home.database.main()).all();
        return kinds.at(i % kinds.size()).id;
    }

    std::pair<QString, double> presses() {
        ReceiptInProgress receipt(m_session);
        receipt.open();
        QList<double> times;
        // Each press is timed on its own, 50 of them with 5 runs, and there is no warm-up press.
        for (int i = 0; i < 10 * m_runs; ++i) {
            // Keeps the receipt short, so that a press is measured on a receipt of fewer than ten
            // lines. The clearing goes through a separate booking object, hence the refresh of
            // this one before the next press.
            if (receipt.lines().size() >= 10) {
                ReceiptBooking(m_session).clearReceiptInProgress();
                receipt.refresh();
            }
            times << BenchSupport::timeRuns(1, [&] {
                         receipt.pressDepositButton(kind(i));
                     }).first();
        }
        // Leaves no open lines behind for the booking measurement that follows.
        ReceiptBooking(m_session).clearReceiptInProgress();
        return {QStringLiteral("deposit press"), BenchSupport::median(times)};
    }

    void tenPresses() {
        // Held in a member because the presses and the booking are two separate callbacks of
        // timed(). Every pass replaces the receipt that the pass before has booked.
        m_receipt = std::make_unique<ReceiptInProgress>(m_session);
        m_receipt->open();
        for (int i = 0; i < 10; ++i)
            m_receipt->pressDepositButton(kind(i));
    }

    void book() {
        // Needs the receipt built by tenPresses(), which timed() calls before each run. A booking
        // that does not complete is reported, yet its time still enters the median.
        ReceiptCompletion completion(m_session, *m_receipt);
        const ReceiptCompletion::Outcome o = completion.complete();
        if (o.result != ReceiptCompletion::Result::Completed)
            out << "booking not completed: " << int(o.result) << Qt::endl;
    }

    // A receipt of register 1 from the middle of the data: its number and voucher code.
    std::pair<QString, QString> middleReceipt() const {
        // Starts at the middle ID and moves up until a head belongs to the session's register.
        // With heads 1 to 4000 on four registers it tries 2000, which is on register 4, and takes
        // 2001. The loop has no other end, so register 1 must have a receipt at or above the
        // middle.
        for (qint64 id = (m_data.firstHead(0) + m_data.lastHead(m_day)) / 2;; ++id) {
            QSqlQuery q =
                Sql::exec(db(),
                          QStringLiteral("SELECT Rechnungsnr, TischText FROM"
                                         " TBL_BESTELLUNGEN WHERE ID = ? AND KassenID = ?"),
                          {id, m_session.registerId});
            if (q.next())
                return {q.value(0).toString(), q.value(1).toString()};
        }
    }

    void history(Figures* f) {
        ReceiptHistory history(m_session);
        const std::pair<QString, QString> receipt = middleReceipt();
        // A date's list of the same size: at day 1 its one day, at day 365 a day in spring.
        const QDate last = m_data.at(m_data.shape().days - 1, QTime()).date();
        QDate spring(last.year(), 4, 15);
        // Keeps the date within the filled year: data ending on 10 March uses 15 April of the year
        // before.
        if (spring > last)
            spring = spring.addYears(-1);
        const QDate date = m_day == 0 ? m_data.at(0, QTime()).date() : spring;
        const QString dateText = date.toString(QStringLiteral("dd.MM.yyyy"));
        *f << timed(QStringLiteral("receipt history: today's list"), [&] { history.open(); });
        *f << timed(QStringLiteral("receipt history: search by number"),
                    [&] { history.search(receipt.first, QString()); });
        *f << timed(QStringLiteral("receipt history: voucher scan"),
                    [&] { history.scan(receipt.second); });
        *f << timed(QStringLiteral("receipt history: one date (in spring at day 365)"),
                    [&] { history.searchDates(dateText, dateText); });
    }

    CashJournalModel::Query monthQuery(int day) const {
        CashJournalModel::Query q;
        // Reaches back 30 days but not before the first day. Day 364 gives the start of day 334 to
        // the start of day 365, which is 31 days; day 0 gives just its own day.
        q.from = m_data.at(std::max(0, day - 30), QTime(0, 0));
        q.to = m_data.at(day + 1, QTime(0, 0));
        return q;
    }

    void journal(Figures* f) {
        CashJournalModel::Query today;
        today.from = m_data.at(m_day, QTime(0, 0));
        today.to = m_data.at(m_day + 1, QTime(0, 0));
        const CashJournalModel::Query month = monthQuery(m_day);
        CashJournalModel::Query byPrice = month;
        byPrice.sortColumn = CashJournalModel::Preis;
        *f << timed(QStringLiteral("cash journal: today"), [&] {
            CashJournalModel model(db());
            model.load(today);
        });
        *f << timed(QStringLiteral("cash journal: month opened"), [&] {
            CashJournalModel model(db());
            model.load(month);
        });
        // Opening builds a new model in every run, while sorting uses this one model, loaded
        // untimed beforehand, so that the sort is measured on a journal already open.
        CashJournalModel model(db());
        model.load(month);
        *f << timed(QStringLiteral("cash journal: month sorted by Preis"),
                    [&] { model.load(byPrice); });
    }

    BenchSupport::Home& m_home;
    FixedClock& m_clock;
    const YearData& m_data;
    int m_runs;
    int m_day = 0;
    Session m_session;
    std::unique_ptr<ReceiptInProgress> m_receipt;
};

QString count(const QSqlDatabase& db, const QString& table) {
    // The table name goes into the SQL as it is, so it must be a fixed name and not input.
    return QString::number(
        Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM ") + table).toLongLong());
}

// The backup of the whole database at this moment, and its floor; medians of runs.
std::pair<double, double> backupFigures(BenchSupport::Home& bench, int runs) {
    // This works on the database file itself, so main() calls it only for SQLite. It runs twice in
    // one home; creating folders that already exist succeeds.
    const QString file = bench.home.resolve(QStringLiteral("data/db_source.posdb"));
    const QString folder = bench.home.resolve(QStringLiteral("backupdata"));
    const QString floorDir = bench.home.resolve(QStringLiteral("floor"));
    QDir().mkpath(folder);
    QDir().mkpath(floorDir);
    DatabaseBackup::Request request;
    request.backupFolder = folder;
    request.databasePath = file;
    request.workFolder = bench.home.resolve(QStringLiteral("data"));
    int day = 0;
    QList<double> ours, bare;
    // The backup and its floor take turns, so that a slow phase of the machine affects both and
    // not just one of them.
    BenchSupport::timeAlternating(
        runs,
        [&] {
            // Every call asks for a new date, 1 January first, then 2 January, and removes its
            // archive afterwards. No run meets the archive of an earlier one, and the disk does
            // not fill up.
            request.date = QDate(2024, 1, 1).addDays(day++);
            const DatabaseBackup::Result r = DatabaseBackup::run(request);
            if (r.outcome != DatabaseBackup::Outcome::Done)
                out << "backup failed: " << r.error << Qt::endl;
            QFile::remove(r.archivePath);
        },
        [&] { BenchSupport::copyAndZip(file, floorDir); }, &ours, &bare);
    return {BenchSupport::median(ours), BenchSupport::median(bare)};
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sqlite");
    YearData::Shape shape;
    if (argc > 2)
        shape.receiptsPerDay = QString::fromLocal8Bit(argv[2]).toInt();
    const int runs = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;
    // The year ends yesterday, so the program started on it finds no receipt after its clock.
    shape.firstDay = QDate::currentDate().addDays(-shape.days);

    FixedClock clock(QDateTime(shape.firstDay, QTime(7, 0)));
    BenchSupport::Home bench(clock);
    if (!bench.openProtocol() || !bench.open(engine, QStringLiteral("bench_year")))
        return 1;
    bench.settings.writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                    QStringLiteral("file:") +
                                        bench.home.resolve(QStringLiteral("data/bon.prn")));
    YearData data(bench, clock, shape);
    Screens screens(bench, clock, data, runs);
    QElapsedTimer fillTimer;
    fillTimer.start();
    if (!data.prepare() || !data.fillDays(0, 1))
        return 1;
    const double day1FillS = fillTimer.elapsed() / 1000.0;
    const Figures day1 = screens.measure(0);
    const std::pair<double, int> returns1 = screens.returnsHistoryFloor();
    const bool sqlite = bench.database.dialect().isSqlite();
    const auto backup1 = sqlite ? backupFigures(bench, runs) : std::pair<double, double>{};

    fillTimer.restart();
    if (!data.dropForBulk())
        return 1;
    for (int from = 1; from < shape.days; from += 60) {
        if (!data.fillDays(from, std::min(shape.days, from + 60)))
            return 1;
        out << "  filled to day " << std::min(shape.days, from + 60) << " after "
            << fillTimer.elapsed() / 1000 << " s" << Qt::endl;
    }
    const double fillS = fillTimer.elapsed() / 1000.0;
    fillTimer.restart();
    if (!data.rebuildAfterBulk())
        return 1;
    const double indexS = fillTimer.elapsed() / 1000.0;
    const QSqlDatabase db = bench.database.main();
    out << "engine " << engine << ", " << shape.registers << " registers, " << shape.receiptsPerDay
        << " receipts a day, median of " << runs << " runs" << Qt::endl;
    out << "filled: day 1 in " << day1FillS << " s, days 2-" << shape.days << " in " << fillS
        << " s, indexes and stock balance built in " << indexS
        << " s: " << count(db, QStringLiteral("TBL_BESTELLUNGEN")) << " receipts, "
        << count(db, QStringLiteral("TBL_VWAREN")) << " lines, "
        << count(db, QStringLiteral("tbl_leergut")) << " ledger rows, "
        << count(bench.database.protocol(), QStringLiteral("TBL_AUSWERTUNG")) << " protocol rows, "
        << count(db, QStringLiteral("TBL_ZABSCHLAG")) << " daily closings";
    if (sqlite)
        out << ", "
            << QFileInfo(bench.home.resolve(QStringLiteral("data/db_source.posdb"))).size() /
                   1000000
            << " MB";
    out << Qt::endl;

    const Figures day365 = screens.measure(shape.days - 1);
    const std::pair<double, double> floors = screens.journalMonthFloors(shape.days - 1);
    const std::pair<double, int> returns365 = screens.returnsHistoryFloor();
    bool met = true;
    for (int i = 0; i < day1.size(); ++i) {
        const QString& name = day1.at(i).first;
        if (name.startsWith(QLatin1String("cash journal: month"))) {
            met = BenchSupport::report(
                      name + QStringLiteral(" (day 365, next to the bare query)"),
                      day365.at(i).second,
                      name.endsWith(QLatin1String("Preis")) ? floors.second : floors.first, 2.0) &&
                  met;
            out << "  (day 1: " << QString::number(day1.at(i).second, 'f', 3) << " ms)" << Qt::endl;
        } else if (name == Screens::kReturnsHistory) {
            met = BenchSupport::report(
                      name + QStringLiteral(" (day 365, %1 returns, next to the bare query)")
                                 .arg(returns365.second),
                      day365.at(i).second, returns365.first, 1.5) &&
                  met;
            out << "  (day 1, " << returns1.second
                << " return: " << QString::number(day1.at(i).second, 'f', 3) << " ms, bare "
                << QString::number(returns1.first, 'f', 3) << " ms)" << Qt::endl;
        } else {
            met =
                BenchSupport::reportFlat(name, day1.at(i).second, day365.at(i).second, 1.5) && met;
        }
    }
    if (sqlite) {
        const std::pair<double, double> backup = backupFigures(bench, std::max(1, runs / 3));
        out << "backup: day 1 " << QString::number(backup1.first, 'f', 1) << " ms (floor "
            << QString::number(backup1.second, 'f', 1) << " ms)" << Qt::endl;
        met = BenchSupport::report(QStringLiteral("backup of the whole database (day 365)"),
                                   backup.first, backup.second, 1.5) &&
              met;
    }
    data.finish();
    if (!sqlite && !bench.keep)
        BenchSupport::run(db, QStringLiteral("DROP SCHEMA ") + bench.database.odbcSchema() +
                                  QStringLiteral(" CASCADE"));
    return met ? 0 : 3;
}
