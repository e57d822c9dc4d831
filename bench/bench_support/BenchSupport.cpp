/*
 * Measures steps in wall-clock milliseconds, reduces the samples to a median and prints it beside
 * a reference figure with a pass or fail result. Timings flow from the run helpers through the
 * median into the two report functions, whose return values bench_startup and bench_year turn into
 * exit code 0 or 3. The nested Home builds the environment the steps run in: folders and protocol
 * database in its constructor, the main database in a separate open call, then sessions that point
 * back into it.
 */
#include "BenchSupport.h"

#include "foundation/Sql.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace {
double timeOnce(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

double BenchSupport::medianMs(int repetitions, const std::function<void()>& fn) {
    fn();
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    // With zero or fewer repetitions only the warm-up call ran, and there is no element to pick.
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper middle value: of 4 sorted times, index 2, the third
    // smallest. The median function below averages the two middle ones instead.
    return times.at(times.size() / 2);
}

QList<double> BenchSupport::timeRuns(int n, const std::function<void()>& step) {
    QList<double> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out << timeOnce(step);
    return out;
}

// Appends to both lists without clearing them, so the caller passes empty ones. For n = 3 the
// calls run a b, b a, a b.
void BenchSupport::timeAlternating(int n, const std::function<void()>& a,
                                   const std::function<void()>& b, QList<double>* aTimes,
                                   QList<double>* bTimes) {
    for (int i = 0; i < n; ++i) {
        // Swap the order every other round, so neither side always runs on a warm cache.
        if (i % 2 == 0) {
            *aTimes << timeOnce(a);
            *bTimes << timeOnce(b);
        } else {
            *bTimes << timeOnce(b);
            *aTimes << timeOnce(a);
        }
    }
}

// Takes the list by value, so sorting leaves the caller's run order untouched.
double BenchSupport::median(QList<double> values) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype m = values.size() / 2;
    // For 1, 2, 4, 9, m is 2 and the result is (2 + 4) / 2 = 3; for 1, 2, 9, m is 1 and the result
    // is 2.
    return values.size() % 2 ? values.at(m) : (values.at(m - 1) + values.at(m)) / 2;
}

bool BenchSupport::report(const QString& name, double medianMs, double floorMs, double target) {
    // A floor of zero gives ratio 0 rather than a division by zero.
    const double ratio = floorMs > 0 ? medianMs / floorMs : 0;
    QTextStream(stdout) << name << ": median " << QString::number(medianMs, 'f', 3) << " ms, floor "
                        << QString::number(floorMs, 'f', 3) << " ms, ratio "
                        << QString::number(ratio, 'f', 2) << " (target " << target << ")"
                        << (ratio <= target ? "" : "  NOT MET") << Qt::endl;
    // Compares the unrounded ratio: 3.004 against a target of 3 prints as 3.00 and still counts as
    // not met.
    return ratio <= target;
}

bool BenchSupport::reportFlat(const QString& name, double day1Ms, double day365Ms, double target) {
    const double ratio = day1Ms > 0 ? day365Ms / day1Ms : 0;
    QTextStream(stdout) << name << ": day 1 " << QString::number(day1Ms, 'f', 3) << " ms, day 365 "
                        << QString::number(day365Ms, 'f', 3) << " ms, ratio "
                        << QString::number(ratio, 'f', 2) << " (target " << target << ")"
                        << (ratio <= target ? "" : "  NOT MET") << Qt::endl;
    return ratio <= target;
}

bool BenchSupport::run(const QSqlDatabase& db, const QString& sql, const QVariantList& args) {
    bool ok = false;
    QSqlQuery q = Sql::exec(db, sql, args, &ok);
    if (!ok)
        QTextStream(stdout) << "FAILED: " << sql.left(120) << " : " << Sql::errorText(q)
                            << Qt::endl;
    return ok;
}

bool BenchSupport::copyAndZip(const QString& file, const QString& folder) {
    const QString copy = QDir(folder).filePath(QStringLiteral("db_source.posdb"));
    const QString zip = QDir(folder).filePath(QStringLiteral("floor.zip"));
    QString why;
    bool ok = Database::compactFile(file, copy, &why);
    if (!ok)
        QTextStream(stdout) << "floor copy failed: " << why << Qt::endl;
    QProcess p;
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), zip, copy});
    // The -1 lifts QProcess's default limit of 30 seconds, which zipping a large database could
    // exceed.
    if (ok && (!p.waitForFinished(-1) || p.exitCode() != 0)) {
        QTextStream(stdout) << "zip failed" << Qt::endl;
        ok = false;
    }
    // Both names are fixed, so leftovers would meet the next round: VACUUM INTO refuses a target
    // that already has content, and zip would update the old archive instead of making a new one.
    QFile::remove(copy);
    QFile::remove(zip);
    return ok;
}

// Members initialise in their declaration order, which matters here because home takes its path
// from dir, and settings, database and protocol are each built from earlier members.
BenchSupport::Home::Home(const Clock& c, const QString& folder)
    : clock(c), keep(qEnvironmentVariableIsSet("LEERGUT_BENCH_KEEP")),
      home(folder.isEmpty() ? dir.path() : folder), settings(home), database(settings, c),
      protocol(database, settings, c) {
    // LEERGUT_BENCH_KEEP=1 keeps the filled home folder (and a PostgreSQL schema) for a look
    // at its data and query plans afterwards.
    if (keep && folder.isEmpty()) {
        dir.setAutoRemove(false);
        QTextStream(stdout) << "home folder " << dir.path() << Qt::endl;
    }
    // The protocol database lies in the data folder, so the folders come first.
    home.ensureFolders();
    // In the order of the program start: the protocol database tells a first start.
    m_protocolOpen = database.openProtocol();
    settings.prepareAtStartup();
}

bool BenchSupport::Home::open(const QString& engine, const QString& schemaPrefix) {
    bool opened = false;
    if (engine == QLatin1String("odbc")) {
        const QString dsn = qEnvironmentVariable("LEERGUT_TEST_ODBC_DSN");
        // The process ID keeps runs apart: prefix bench_year in process 4711 gives the schema
        // bench_year_4711.
        database.setOdbcSchema(
            QStringLiteral("%1_%2").arg(schemaPrefix).arg(QCoreApplication::applicationPid()));
        opened = !dsn.isEmpty() && database.openOdbc(dsn, QString(), QString());
    } else {
        opened = database.openSqliteFile(home.resolve(QStringLiteral("data/db_source.posdb")));
    }
    if (!opened)
        QTextStream(stdout) << "no database: " << database.lastError() << Qt::endl;
    return opened;
}

// Opens nothing itself; it reports the result the constructor stored.
bool BenchSupport::Home::openProtocol() {
    if (m_protocolOpen)
        return true;
    QTextStream(stdout) << "no protocol database: " << database.lastError() << Qt::endl;
    return false;
}

// The session holds pointers into this Home and to the caller's clock, so both must outlive it.
// Operator and register are left for the caller to set, as Screens does.
Session BenchSupport::Home::session() {
    Session s;
    s.home = home;
    s.settings = &settings;
    s.database = &database;
    s.protocol = &protocol;
    s.prompts = &prompts;
    s.clock = &clock;
    return s;
}
