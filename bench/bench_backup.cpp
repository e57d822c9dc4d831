// The backup of the backup dialog ("Sicherung beginnen": the engine's copy, packing and the
// verification that reads the archive back and checks the unpacked copy) on a database of
// 500,000 receipt lines, next to its floor measured in the same run: the engine's bare copy of
// the same file (VACUUM INTO) plus the command-line zip of that copy.
//
// build/bench/bench_backup [runs]   (default 3; needs the zip program)
#include "BenchSupport.h"
#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DatabaseBackup.h"
#include "foundation/HomeFolder.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>

namespace {
QTextStream out(stdout);

using BenchSupport::run;

// 50,000 receipts of ten lines each, made by the engine.
bool fill(Database& database) {
    const QSqlDatabase db = database.main();
    if (!database.beginWrite())
        return false;
    const bool ok =
        run(db,
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000)"
                " INSERT INTO TBL_BESTELLUNGEN (Rechnungsnr, PersonalID, Datum, Artikel, "
                "Summe, KassenID, Zabschlag, Eingabe, Ausgabe)"
                " SELECT printf('%06d', i), '2', datetime('2024-01-01', '+' || i || ' minutes'),"
                " ' ', 0, '1', 0, 0, 0 FROM n")) &&
        run(db, QStringLiteral(
                    "WITH RECURSIVE k(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM k WHERE j < 9)"
                    " INSERT INTO TBL_VWAREN (BonNr, PLU, PRODNAME, ProdPrice, PRODVOL, ProdTax,"
                    " Storno, KassenID, KellnerID, date)"
                    " SELECT b.ID, 'LG', 'Mehrweg ' || ((b.ID + k.j) % 5), "
                    "((b.ID + k.j) % 5) * 0.08 + 0.08, (b.ID * 7 + k.j) % 24 + 1, 19, 0, '1', "
                    "b.PersonalID, b.Datum FROM TBL_BESTELLUNGEN b, k ORDER BY b.ID, k.j"));
    return ok && database.commit();
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    FixedClock clock(QDateTime(QDate(2024, 3, 12), QTime(18, 0)));
    BenchSupport::Home bench(clock);
    const HomeFolder& home = bench.home;
    Database& database = bench.database;
    const QString file = home.resolve(QStringLiteral("data/db_source.posdb"));
    if (!bench.open(QStringLiteral("sqlite"), QString()) || !fill(database))
        return 1;
    out << "database: "
        << Sql::scalar(database.main(), QStringLiteral("SELECT Count(*) FROM TBL_VWAREN"))
               .toLongLong()
        << " lines, " << QFileInfo(file).size() / 1000000.0 << " MB" << Qt::endl;
    database.closeMain();

    const QString folder = home.resolve(QStringLiteral("backupdata"));
    const QString floorDir = home.resolve(QStringLiteral("floor"));
    QDir().mkpath(folder);
    QDir().mkpath(floorDir);
    DatabaseBackup::Request request;
    request.backupFolder = folder;
    request.databasePath = file;
    request.workFolder = home.resolve(QStringLiteral("data"));
    int day = 0;
    bool failed = false;
    const auto backup = [&] {
        // A new day each run, so every archive has the plain dated name.
        request.date = QDate(2024, 1, 1).addDays(day++);
        const DatabaseBackup::Result r = DatabaseBackup::run(request);
        if (r.outcome != DatabaseBackup::Outcome::Done) {
            out << "backup failed: " << r.error << Qt::endl;
            failed = true;
        }
        QFile::remove(r.archivePath);
    };
    const auto floor = [&] {
        if (!BenchSupport::copyAndZip(file, floorDir))
            failed = true;
    };
    QList<double> ours, bare;
    BenchSupport::timeAlternating(runs, backup, floor, &ours, &bare);
    if (failed)
        return 1;
    const bool met =
        BenchSupport::report(QStringLiteral("backup (copy, pack, verify)"),
                             BenchSupport::median(ours), BenchSupport::median(bare), 1.5);
    return met ? 0 : 3;
}
