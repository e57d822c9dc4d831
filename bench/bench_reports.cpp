// Times the X report and the takings overview on a large database next to their floor: one
// bare SQL aggregate that computes the same sums over the open lines.
//
//   bench_reports [sqlite|odbc] [repetitions]
//
// The database holds 50,000 receipts with 500,000 lines over 100 days; every day but the last
// is closed (5,000 open lines). "odbc" uses the DSN in $LEERGUT_TEST_ODBC_DSN (PostgreSQL).
#include "BenchSupport.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/HomeFolder.h"
#include "foundation/Money.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "receipts/TakingsOverview.h"
#include "receipts/XReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kDays = 100;
constexpr int kReceiptsPerDay = 500;
constexpr int kLinesPerReceipt = 10;
const QDateTime kFirstDay(QDate(2024, 1, 1), QTime(0, 0));

QTextStream out(stdout);

using BenchSupport::run;

bool fill(Database& database) {
    QSqlDatabase db = database.main();
    QElapsedTimer timer;
    timer.start();
    if (!database.beginWrite())
        return false;
    // Receipts: 500 a day from 08:00, one every minute; operators 2 and 4 on closed days,
    // operator 2 alone on the open last day.
    const int batch = 500;
    for (int day = 0; day < kDays; ++day) {
        const bool open = day == kDays - 1;
        QStringList rows;
        QVariantList args;
        for (int i = 0; i < kReceiptsPerDay; ++i) {
            const QDateTime t = kFirstDay.addDays(day).addSecs(8 * 3600 + i * 60);
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 0, 0)");
            args << QStringLiteral("%1").arg(day * kReceiptsPerDay + i + 1, 6, 10, QLatin1Char('0'))
                 << QString((open || i % 2 == 0) ? QStringLiteral("2") : QStringLiteral("4"))
                 << DateFormats::toDb(t) << QStringLiteral(" ") << 0.0 << QStringLiteral("1")
                 << qint64(open ? 0 : day + 1);
            if (rows.size() == batch) {
                if (!run(db,
                         QStringLiteral("INSERT INTO TBL_BESTELLUNGEN (Rechnungsnr, PersonalID, "
                                        "Datum, Artikel, Summe, KassenID, Zabschlag, Eingabe, "
                                        "Ausgabe) VALUES ") +
                             rows.join(QStringLiteral(", ")),
                         args))
                    return false;
                rows.clear();
                args.clear();
            }
        }
        if (!open &&
            !run(db,
                 QStringLiteral("INSERT INTO TBL_ZABSCHLAG (Nr, DatumVon, DatumBis, Kassenbestand)"
                                " VALUES (?, ?, ?, 0)"),
                 {qint64(day + 1), DateFormats::toDb(kFirstDay.addDays(day)),
                  DateFormats::toDb(kFirstDay.addDays(day).addSecs(23 * 3600))}))
            return false;
    }
    // Ten lines per receipt, made by the engine from a table of ten numbers: deposit kinds of
    // five prices, quantities 1 to 24, one line in ten at 7 %, one in fifty voided.
    run(db, QStringLiteral("CREATE TABLE bench_n (n INTEGER)"));
    for (int n = 0; n < kLinesPerReceipt; ++n)
        run(db, QStringLiteral("INSERT INTO bench_n (n) VALUES (?)"), {n});
    const QString price =
        QStringLiteral("CASE (b.ID + n.n) % 5 WHEN 0 THEN 0.08 WHEN 1 THEN 0.15 WHEN 2 THEN 0.25"
                       " WHEN 3 THEN 1.5 ELSE 3.1 END");
    if (!run(db, QStringLiteral("INSERT INTO TBL_VWAREN (BonNr, PLU, PRODNAME, ProdPrice, PRODVOL, "
                                "ProdTax, Storno, KassenID, KellnerID, date) "
                                "SELECT b.ID, 'LG', 'Pfand', ") +
                     price +
                     QStringLiteral(", (b.ID * 7 + n.n * 3) % 24 + 1,"
                                    " CASE WHEN (b.ID + n.n) % 10 = 0 THEN 7 ELSE 19 END,"
                                    " CASE WHEN (b.ID * 3 + n.n) % 50 = 0 THEN 1 ELSE 0 END,"
                                    " '1', b.PersonalID, b.Datum"
                                    " FROM TBL_BESTELLUNGEN b, bench_n n ORDER BY b.ID, n.n")))
        return false;
    // The empties ledger: one intake row per line.
    if (!run(db, QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge) "
                                "SELECT (v.ID % 5) + 1, v.PRODNAME, -v.ProdPrice, v.PRODVOL "
                                "FROM TBL_VWAREN v")))
        return false;
    if (!database.commit())
        return false;
    // Statistics as a database in use has them; on PostgreSQL also the visibility map that
    // autovacuum keeps, without which no index can answer a query alone.
    run(db, database.dialect().analyzeStatement());
    out << "filled in " << timer.elapsed() / 1000.0 << " s: "
        << Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_BESTELLUNGEN")).toLongLong()
        << " receipts, "
        << Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_VWAREN")).toLongLong()
        << " lines, "
        << Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM TBL_VWAREN v, TBL_BESTELLUNGEN b"
                                          " WHERE v.BonNr = b.ID AND b.Zabschlag = 0"))
               .toLongLong()
        << " open lines" << Qt::endl;
    return true;
}

// The floor's sums over the open lines of the receipts selected by `where`: gross, net and
// items per rate, added up here.
struct FloorSums {
    double gross = 0, net = 0, items = 0;
    qint64 lines = 0;
};

FloorSums floorQuery(const QSqlDatabase& db, const QString& where, const QVariantList& args) {
    QSqlQuery q = Sql::exec(
        db,
        QStringLiteral("SELECT v.ProdTax, Sum(v.PRODVOL * v.ProdPrice),"
                       " Sum(100 * v.PRODVOL * v.ProdPrice / (v.ProdTax + 100)),"
                       " Sum(CASE WHEN v.Storno = 0 THEN v.PRODVOL ELSE 0 END), Count(*)"
                       " FROM TBL_BESTELLUNGEN b INNER JOIN TBL_VWAREN v ON v.BonNr = b.ID"
                       " WHERE ") +
            where + QStringLiteral(" GROUP BY v.ProdTax"),
        args);
    FloorSums s;
    while (q.next()) {
        s.gross += q.value(1).toDouble();
        s.net += q.value(2).toDouble();
        s.items += q.value(3).toDouble();
        s.lines += q.value(4).toLongLong();
    }
    return s;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sqlite");
    const int reps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;

    FixedClock clock(kFirstDay.addDays(kDays - 1).addSecs(20 * 3600));
    BenchSupport::Home bench(clock);
    const bool keep = bench.keep;
    Database& database = bench.database;
    if (!bench.open(engine, QStringLiteral("bench_reports")))
        return 1;
    Session session = bench.session();
    if (!fill(database))
        return 1;
    QSqlDatabase db = database.main();

    // The floor's best index: the open receipts of one operator found directly. The schema has
    // it under this name; a schema without it gets it here, for this copy only.
    run(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ix_best_z_op ON TBL_BESTELLUNGEN "
                           "(Zabschlag, PersonalID)"));
    run(db, QStringLiteral("ANALYZE"));

    const QString op = QStringLiteral("2");
    // Each step alternates with its floor, so a busy machine slows both alike; one warm-up
    // run of each first.
    auto timePair = [&](const std::function<void()>& step, const std::function<void()>& floor,
                        int n, double* ms, double* floorMs) {
        step();
        floor();
        QList<double> a, b;
        BenchSupport::timeAlternating(n, step, floor, &a, &b);
        *ms = BenchSupport::median(a);
        *floorMs = BenchSupport::median(b);
    };

    XReport x;
    FloorSums xf;
    double xMs = 0, xFloorMs = 0;
    timePair([&] { x = XReport::forOperator(session, op); },
             [&] {
                 xf = floorQuery(db,
                                 QStringLiteral("b.PersonalID = ? AND b.Zabschlag = 0"
                                                " AND b.Eingabe = 0 AND b.Ausgabe = 0"),
                                 {op});
             },
             reps, &xMs, &xFloorMs);

    const QDateTime now = clock.now();
    TakingsOverview o;
    FloorSums of;
    const QString from = DateFormats::toDb(TakingsOverview::periodStart(db, now));
    double oMs = 0, oFloorMs = 0;
    timePair([&] { o = TakingsOverview::compute(db, TakingsOverview::periodStart(db, now), now); },
             [&] {
                 of = floorQuery(db,
                                 QStringLiteral("b.Zabschlag = 0 AND b.Datum >= ? AND b.Datum < ?"
                                                " AND b.Eingabe = 0 AND b.Ausgabe = 0"),
                                 {from, DateFormats::toDb(now)});
             },
             reps, &oMs, &oFloorMs);

    QList<TakingsOverview::StockRow> stock;
    double stockFloorTotal = 0;
    double stockMs = 0, stockFloorMs = 0;
    if (!qEnvironmentVariableIsSet("LEERGUT_BENCH_NO_STOCK"))
        timePair([&] { stock = TakingsOverview::stock(db); },
                 [&] {
                     stockFloorTotal =
                         Sql::scalar(db, QStringLiteral("SELECT Sum(Lg_menge) FROM tbl_leergut"))
                             .toDouble();
                 },
                 reps, &stockMs, &stockFloorMs);
    double stockTotal = 0;
    for (const auto& s : stock)
        stockTotal += s.stock;

    out << "engine " << engine << ", median of " << reps << " runs, each next to its floor"
        << Qt::endl;
    BenchSupport::report(QStringLiteral("X report"), xMs, xFloorMs, 2.0);
    BenchSupport::report(QStringLiteral("takings overview"), oMs, oFloorMs, 2.0);
    out << QString::asprintf("empties stock: median %.3f ms, floor %.3f ms, ratio %.2f", stockMs,
                             stockFloorMs, stockFloorMs > 0 ? stockMs / stockFloorMs : 0)
        << Qt::endl;
    out << "X report: " << x.totals().grossCents() << " cents gross, " << x.totals().netCents()
        << " net, " << x.receiptCount() << " receipts, " << x.totals().itemCount()
        << " items; floor " << QString::number(xf.gross, 'f', 6) << " gross, "
        << QString::number(xf.net, 'f', 6) << " net, " << xf.items << " items, " << xf.lines
        << " lines" << Qt::endl;
    out << "overview: " << o.totals().grossCents() << " cents gross, " << o.totals().netCents()
        << " net; floor " << QString::number(of.gross, 'f', 6) << " gross, "
        << QString::number(of.net, 'f', 6) << " net" << Qt::endl;
    out << "stock: " << QString::number(stockTotal, 'f', 3) << " (floor "
        << QString::number(stockFloorTotal, 'f', 3) << ")" << Qt::endl;
    if (database.engine() == Engine::PostgreSQL && keep)
        out << "schema bench_reports_" << app.applicationPid() << " kept" << Qt::endl;
    else if (database.engine() == Engine::PostgreSQL)
        run(db, QStringLiteral("DROP SCHEMA bench_reports_%1 CASCADE").arg(app.applicationPid()));
    return 0;
}
