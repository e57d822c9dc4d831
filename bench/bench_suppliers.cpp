// Times the supplier import and the empties stock read.
//
//   bench_suppliers [sqlite|odbc] [repetitions]
//
// Import: 10,000 suppliers read from a CSV file, assigned and stored (supplier and agency row,
// with the progress callback the import window's bar moves by), next to its floor: the same
// rows inserted bare with two prepared statements in one transaction.
// Stock: the stock list read at 5,000 ledger rows and again at 5,000,000; the balance the
// database keeps makes the read independent of the ledger's length. "odbc" uses the DSN in
// $LEERGUT_TEST_ODBC_DSN (PostgreSQL).
#include "BenchSupport.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/HomeFolder.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"
#include "office/SupplierFile.h"
#include "office/SupplierImport.h"
#include "receipts/SupplierStore.h"
#include "receipts/TakingsOverview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>

namespace {
constexpr int kSuppliers = 10000;
QTextStream out(stdout);

using BenchSupport::run;

// The header names twelve columns, and every supplier gets one row ended by CR LF. %1 is the
// running number i, %2 the postcode and %3 a nine-digit number: i = 9001 gives postcode 20001 and
// DE100009001, so postcodes repeat after 9,000 rows while names and DE numbers stay distinct.
QByteArray csv() {
    QString text = QStringLiteral("Firma;Kontakt;Telefon;Strasse;PLZ;Ort;Land;Fax;E-Mail;USTID;"
                                  "Kundennr;Steuernr\r\n");
    for (int i = 1; i <= kSuppliers; ++i)
        text += QStringLiteral("Getränke %1 GmbH;Frau Müller %1;040 %1;Hafenstraße %1;%2;Hamburg;"
                               "Deutschland;040 9%1;info%1@example.org;DE%3;K-%1;22/%1/0\r\n")
                    .arg(i)
                    .arg(20000 + i % 9000)
                    .arg(100000000 + i);
    return text.toUtf8();
}

// The import and its floor both call this first, so each inserts into empty tables and carries the
// cost of the deletes in its time. The second delete is skipped when the first one fails.
bool clear(const QSqlDatabase& db) {
    return run(db, QStringLiteral("DELETE FROM tbl_lieferanten")) &&
           run(db, QStringLiteral("DELETE FROM Stamm_Agenturen"));
}

// Ledger rows up to total, written by the database itself (the triggers keep the balance).
bool growLedger(Database& database, qint64 total) {
    const QSqlDatabase db = database.main();
    // Only the shortfall is added, so calls build on each other: with 5,000 rows present, a total
    // of 5,000,000 adds 4,995,000.
    const qint64 have =
        Sql::scalar(db, QStringLiteral("SELECT Count(*) FROM tbl_leergut")).toLongLong();
    // The SQLite insert relies on this return: its recursion starts with the row 1 and would write
    // one row even for a shortfall of 0.
    if (have >= total)
        return true;
    // Both forms count i from 1 up to the bound shortfall. i = 7 becomes Pf_ID 7 % 5 + 1 = 3 with
    // quantity 1 + 7 % 3 = 2, so the rows spread over five kinds with quantities of 1 to 3.
    const QString insert =
        database.engine() == Engine::SQLite
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE"
                             " i < ?) INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge)"
                             " SELECT i % 5 + 1, 'Sorte', 0.25, 1 + i % 3 FROM n")
            : QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge)"
                             " SELECT i % 5 + 1, 'Sorte', 0.25, 1 + i % 3 FROM"
                             " generate_series(1, CAST(? AS BIGINT)) AS g(i)");
    if (!database.beginWrite())
        return false;
    if (!run(db, insert, {total - have})) {
        database.rollback();
        return false;
    }
    // The analyze statement runs after the commit, once all new rows are in place. If it fails the
    // call returns false, but the rows stay.
    return database.commit() && run(db, database.dialect().analyzeStatement());
}
} // namespace

// Runs in two halves on one database: first the import against its floor, then the stock read at
// two ledger sizes. The lambdas capture by reference, so the counters and rows declared beside
// them carry the results out of the timed runs.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString engine = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sqlite");
    const int reps = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    Clock clock;
    BenchSupport::Home bench(clock);
    Database& database = bench.database;
    database.setFirstStart(true);
    database.openProtocol();
    ProtocolLog protocol(database, bench.settings, clock);
    if (!bench.open(engine, QStringLiteral("bench_suppliers")))
        return 1;
    Session session = bench.session();
    // Replaces the ProtocolLog that Home::session() filled in. The local one is declared before
    // the session and therefore outlives it.
    session.protocol = &protocol;
    const QSqlDatabase db = database.main();

    const QString path = bench.dir.filePath(QStringLiteral("lieferanten.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv()) < 0)
        return 1;
    // Closing flushes the buffered text, so that SupplierFile::read() finds the complete file
    // under this path.
    file.close();

    // The import as the window runs it: read, assign, store with the progress callback.
    int stored = 0;
    // Adds up over every run of the import lambda and is divided by the number of runs when
    // printed.
    int progressCalls = 0;
    auto import = [&] {
        clear(db);
        SupplierFile::Table table;
        QString error;
        if (!SupplierFile::read(path, &table, &error)) {
            out << "FAILED: " << error << Qt::endl;
            return;
        }
        const QList<Supplier> rows = SupplierImport(table).assigned();
        // Overwritten by each run, so the figure printed later is that of the last import.
        stored = SupplierStore(session).addAll(
            rows, [&](int, int) { ++progressCalls; }, &error);
    };
    // The floor: the same rows, bare, with two prepared statements in one transaction.
    QList<Supplier> rows;
    {
        // Reading and assigning happen once out here, so the floor's time holds only the deletes
        // and the inserts.
        SupplierFile::Table table;
        QString error;
        SupplierFile::read(path, &table, &error);
        rows = SupplierImport(table).assigned();
    }
    int floorStored = 0;
    auto floor = [&] {
        clear(db);
        // A single transaction spares the floor a commit for each of its rows.
        database.beginWrite();
        QSqlQuery s(db), a(db);
        // RETURNING hands back the new LieferantenID without a second query; the agency row below
        // needs it as its AGENTUR_ID.
        s.prepare(QStringLiteral("INSERT INTO tbl_lieferanten (Firma, Kontaktperson, Telefon,"
                                 " STRASSE, PLZ, ORT, LAND, Telefax, Email, USID, KundenNr,"
                                 " Steuernummer, aktiv) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                                 " ?, 1) RETURNING LieferantenID"));
        a.prepare(QStringLiteral("INSERT INTO Stamm_Agenturen (Z_KASSE_ID, Z_ERSTELLUNG, Z_NR,"
                                 " AGENTUR_ID, AGENTUR_NAME, AGENTUR_STRASSE, AGENTUR_PLZ,"
                                 " AGENTUR_ORT, AGENTUR_LAND, AGENTUR_STNR, AGENTUR_USTID) VALUES"
                                 " (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        floorStored = 0;
        for (const Supplier& r : rows) {
            // Values are bound by position in the order of Supplier::Field, so that order has to
            // match the column list above, and kFieldCount its twelve placeholders.
            for (int f = 0; f < Supplier::kFieldCount; ++f)
                s.addBindValue(r.text(Supplier::Field(f)));
            if (!s.exec() || !s.next())
                break;
            const qint64 id = s.value(0).toLongLong();
            // Releases the result that RETURNING left open, once the id is read and before the
            // statement is executed again for the next supplier.
            s.finish();
            // Ten values for the ten placeholders; Z_ERSTELLUNG is the literal '' in the statement
            // and gets none. Steuernummer comes before Usid here, as in the column list.
            for (const QVariant& v : QVariantList{
                     QStringLiteral("1"), 1, id, r.text(Supplier::Firma), r.text(Supplier::Strasse),
                     r.text(Supplier::Plz), r.text(Supplier::Ort), r.text(Supplier::Land),
                     r.text(Supplier::Steuernummer), r.text(Supplier::Usid)})
                a.addBindValue(v);
            if (!a.exec())
                break;
            // Counts only suppliers whose two rows both went in, so a number below the import's
            // shows that the floor did less work.
            ++floorStored;
        }
        database.commit();
    };
    import();
    // Like the import just before it, this run is not timed. It warms the caches, because
    // timeAlternating() has no warm-up round of its own.
    floor();
    {
        // Where an import's time goes, once.
        QElapsedTimer step;
        step.start();
        SupplierFile::Table table;
        QString error;
        SupplierFile::read(path, &table, &error);
        // restart() returns the time so far and begins again at zero, so each figure covers one
        // stage.
        const qint64 readMs = step.restart();
        const QList<Supplier> assigned = SupplierImport(table).assigned();
        const qint64 assignMs = step.restart();
        clear(db);
        // Throws away the time clear() took, leaving the store figure with addAll() alone.
        step.restart();
        SupplierStore(session).addAll(assigned, {}, &error);
        out << "one import: read " << readMs << " ms, assign " << assignMs << " ms, store "
            << step.elapsed() << " ms" << Qt::endl;
    }
    QList<double> importMs, floorMs;
    BenchSupport::timeAlternating(reps, import, floor, &importMs, &floorMs);
    out << "engine " << engine << ", median of " << reps << " runs, each next to its floor"
        << Qt::endl;
    // The lambda ran once untimed and reps times timed, hence reps + 1: with 5 repetitions the
    // calls are divided by 6. The broken-down import above passes an empty callback and adds
    // nothing to the count.
    out << "import: " << stored << " suppliers stored (floor " << floorStored << "), progress "
        << progressCalls / (reps + 1) << " steps per import" << Qt::endl;
    BenchSupport::report(QStringLiteral("supplier import of 10,000"),
                         BenchSupport::median(importMs), BenchSupport::median(floorMs), 2.0);

    // The stock read at 5,000 ledger rows, then at 5,000,000.
    QList<TakingsOverview::StockRow> stock;
    auto read = [&] { stock = TakingsOverview::stock(db); };
    if (!growLedger(database, 5000))
        return 1;
    // medianMs() makes one untimed read before the 50 timed ones, so the first read after the
    // ledger grew does not count, here or at the larger size.
    const double smallMs = BenchSupport::medianMs(50, read);
    QElapsedTimer grow;
    grow.start();
    if (!growLedger(database, 5000000))
        return 1;
    out << "ledger grown to 5,000,000 rows in " << grow.elapsed() << " ms" << Qt::endl;
    const double largeMs = BenchSupport::medianMs(50, read);
    // The kept balances are summed and printed next to the sum over the ledger rows, so a
    // difference between the two can be seen in the output. The program does not compare them
    // itself.
    double total = 0;
    for (const TakingsOverview::StockRow& s : stock)
        total += s.stock;
    const double ledger =
        Sql::scalar(db, QStringLiteral("SELECT Sum(Lg_menge) FROM tbl_leergut")).toDouble();
    out << "stock " << QString::number(total, 'f', 0) << ", ledger sum "
        << QString::number(ledger, 'f', 0) << Qt::endl;
    // The small ledger's time takes the place of a floor: 0.30 ms against 0.25 ms gives a ratio of
    // 1.2, within the 1.5 allowed.
    BenchSupport::report(QStringLiteral("stock read at 5,000,000 ledger rows vs 5,000"), largeMs,
                         smallMs, 1.5);
    // The name must be put together as Home::open() does it, prefix and process id. A SQLite
    // database needs no such step, as it lies in the temporary directory that goes with bench.
    if (database.engine() == Engine::PostgreSQL)
        run(db, QStringLiteral("DROP SCHEMA bench_suppliers_%1 CASCADE").arg(app.applicationPid()));
    // Reaching the end gives 0 whatever the ratios were; the targets show only in the printed
    // lines.
    return 0;
}
