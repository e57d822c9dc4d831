// Times the cash journal on a large database next to its floor.
//
//   bench_journal [sqlite|odbc] [repetitions]
//
// The database holds 50,000 receipts with 500,000 lines over 100 days; the journal opens on
// the last 20 days (100,000 lines), all operators, sorted by date. Its step: the list ready to
// show and the totals computed. The floor: the bare bound query of the same lines fetched
// whole into a vector, plus the bare total aggregate. A second pair times a click on "Preis"
// next to the bare ORDER BY of that column fetched whole. "odbc" uses the DSN in
// $LEERGUT_TEST_ODBC_DSN (PostgreSQL).
#include "BenchSupport.h"
#include "JournalFloor.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/HomeFolder.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "office/CashJournalModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <vector>

namespace {
constexpr int kDays = 100;
constexpr int kReceiptsPerDay = 500;
constexpr int kLinesPerReceipt = 10;
// Counted back from the end of the data, so the journal covers days 80 to 99: 20 x 500 x 10 =
// 100,000 lines.
constexpr int kPeriodDays = 20;
const QDateTime kFirstDay(QDate(2024, 1, 1), QTime(0, 0));

QTextStream out(stdout);

using BenchSupport::run;

// Receipts go in first because the lines are then derived from them in SQL. Both belong to one
// write transaction, and main stops with exit code 1 when this returns false.
bool fill(Database& database) {
    QSqlDatabase db = database.main();
    QElapsedTimer timer;
    timer.start();
    if (!database.beginWrite())
        return false;
    // Rows are sent only when a batch is full and nothing is flushed after the loops, so the total
    // number of receipts must stay a multiple of this. With five bound values a row, one statement
    // carries 2,500 parameters.
    const int batch = 500;
    QStringList rows;
    QVariantList args;
    for (int day = 0; day < kDays; ++day) {
        for (int i = 0; i < kReceiptsPerDay; ++i) {
            // One receipt a minute from 08:00; the last, i = 499, falls at 16:19, so a receipt
            // never spills into the next day.
            const QDateTime t = kFirstDay.addDays(day).addSecs(8 * 3600 + i * 60);
            rows << QStringLiteral("(?, ?, ?, ?, 0, '1', 0, 0, 0, ?)");
            // The number runs on across days: day 2, i = 0 gives 1001, stored as "001001". The
            // operator alternates between 2 and 3.
            args << QStringLiteral("%1").arg(day * kReceiptsPerDay + i + 1, 6, 10, QLatin1Char('0'))
                 << QString::number(2 + i % 2) << DateFormats::toDb(t) << QStringLiteral(" ")
                 << QStringLiteral("Bar");
            if (rows.size() == batch) {
                if (!run(db,
                         QStringLiteral("INSERT INTO TBL_BESTELLUNGEN (Rechnungsnr, PersonalID, "
                                        "Datum, Artikel, Summe, KassenID, Zabschlag, Eingabe, "
                                        "Ausgabe, Cashmode) VALUES ") +
                             rows.join(QStringLiteral(", ")),
                         args))
                    return false;
                rows.clear();
                args.clear();
            }
        }
    }
    // Holds 0 to 9; joined without a condition, it turns each receipt into ten lines inside the
    // engine.
    run(db, QStringLiteral("CREATE TABLE bench_n (n INTEGER)"));
    for (int n = 0; n < kLinesPerReceipt; ++n)
        run(db, QStringLiteral("INSERT INTO bench_n (n) VALUES (?)"), {n});
    // Ten consecutive n give every receipt each of the five prices twice, so the sort by price
    // meets long runs of equal values.
    const QString price =
        QStringLiteral("CASE (b.ID + n.n) % 5 WHEN 0 THEN 0.08 WHEN 1 THEN 0.15 WHEN 2 THEN 0.25"
                       " WHEN 3 THEN 1.5 ELSE 3.1 END");
    // Receipt ID 1 with n = 2 gets price 1.5, quantity (7 + 6) % 24 + 1 = 14 and 19 % tax; its n =
    // 9 line is the one at 7 %. Lines copy the receipt's date, which the period filter reads.
    if (!run(db, QStringLiteral("INSERT INTO TBL_VWAREN (BonNr, PLU, PRODNAME, ProdPrice, PRODVOL, "
                                "ProdTax, Storno, KassenID, KellnerID, date, prodEAN) "
                                "SELECT b.ID, 'LG', 'Pfand', ") +
                     price +
                     QStringLiteral(", (b.ID * 7 + n.n * 3) % 24 + 1,"
                                    " CASE WHEN (b.ID + n.n) % 10 = 0 THEN 7 ELSE 19 END, 0,"
                                    " '1', b.PersonalID, b.Datum, '4001234567890'"
                                    " FROM TBL_BESTELLUNGEN b, bench_n n ORDER BY b.ID, n.n")))
        return false;
    if (!database.commit())
        return false;
    // Runs after the commit so that the statistics describe the full tables when the queries are
    // planned.
    run(db, database.dialect().analyzeStatement());
    out << "filled in " << timer.elapsed() / 1000.0
        << " s: " << Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_VWAREN")).toLongLong()
        << " lines" << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sqlite");
    const int reps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 10;

    // 20:00 on the last day, after its final receipt.
    FixedClock clock(kFirstDay.addDays(kDays - 1).addSecs(20 * 3600));
    BenchSupport::Home bench(clock);
    Database& database = bench.database;
    if (!bench.open(engine, QStringLiteral("bench_journal")))
        return 1;
    if (!fill(database))
        return 1;
    QSqlDatabase db = database.main();

    CashJournalModel::Query query;
    query.from = kFirstDay.addDays(kDays - kPeriodDays);
    // Midnight after the last day, so that day's receipts all lie before the end of the period.
    query.to = kFirstDay.addDays(kDays);
    const QVariantList period{DateFormats::toDb(query.from), DateFormats::toDb(query.to)};

    // Runs both sides once untimed, so neither median includes a cold first run, then alternates
    // them so that load on the machine affects both alike.
    const auto timePair = [&](const std::function<void()>& step, const std::function<void()>& floor,
                              double* ms, double* floorMs) {
        step();
        floor();
        QList<double> a, b;
        BenchSupport::timeAlternating(reps, step, floor, &a, &b);
        *ms = BenchSupport::median(a);
        *floorMs = BenchSupport::median(b);
    };

    // Opening: the list ready to show and its totals.
    qint64 shownRows = 0, lines = 0, gross = 0;
    size_t floorRows = 0;
    double floorGross = 0;
    double openMs = 0, openFloorMs = 0;
    timePair(
        [&] {
            // A new model in every run, so each opening starts without rows from the one before.
            CashJournalModel model(db);
            model.load(query);
            shownRows = model.rowCount();
            lines = model.totals().lines;
            gross = model.totals().grossCents;
        },
        [&] {
            floorRows = JournalFloor::rows(db, period, QStringLiteral("tbl_vwaren.date"));
            floorGross = JournalFloor::total(db, period);
        },
        &openMs, &openFloorMs);

    // A click on "Preis": the list sorted by unit price, ready to show.
    CashJournalModel model(db);
    // Loaded outside the timing, because the click being measured happens on a journal that is
    // already open.
    model.load(query);
    CashJournalModel::Query byPrice = query;
    byPrice.sortColumn = CashJournalModel::Preis;
    double sortMs = 0, sortFloorMs = 0;
    timePair(
        [&] { model.load(byPrice); },
        [&] { floorRows = JournalFloor::rows(db, period, QStringLiteral("tbl_vwaren.ProdPrice")); },
        &sortMs, &sortFloorMs);

    out << "engine " << engine << ", median of " << reps << " runs, each next to its floor"
        << Qt::endl;
    // The result is not used: a ratio above 2.0 still ends with exit code 0.
    BenchSupport::report(QStringLiteral("journal opened (list and totals)"), openMs, openFloorMs,
                         2.0);
    BenchSupport::report(QStringLiteral("journal sorted by Preis"), sortMs, sortFloorMs, 2.0);
    // Shows that both sides did the same work: line counts should agree, and the floor's sum is
    // multiplied by 100 to compare with the model's cents.
    out << "period lines " << lines << " (floor " << floorRows << "), rows held by the list "
        << shownRows << ", gross " << gross << " cents (floor "
        << QString::number(floorGross * 100, 'f', 2) << ")" << Qt::endl;
    // The schema lives on the server and would outlast this process; CASCADE takes its tables
    // along.
    if (database.engine() == Engine::PostgreSQL)
        run(db,
            QStringLiteral("DROP SCHEMA ") + database.odbcSchema() + QStringLiteral(" CASCADE"));
    return 0;
}
