#pragma once
#include "foundation/Database.h"
#include "foundation/HomeFolder.h"
#include "foundation/PromptService.h"
#include "foundation/ProtocolLog.h"
#include "foundation/Session.h"
#include "foundation/SettingsStore.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>

// Small timing helpers shared by the benchmarks: run a step many times, take the median, and
// print it next to its floor (the same work done the barest way on the same machine).
namespace BenchSupport {
// Runs fn once to warm the caches, then `repetitions` times; the median wall time in ms.
double medianMs(int repetitions, const std::function<void()>& fn);
// Milliseconds of each of n runs of step.
QList<double> timeRuns(int n, const std::function<void()>& step);
// Runs a and b alternately n times each (so drift of the machine hits both alike); the
// milliseconds of each run go to *aTimes and *bTimes.
void timeAlternating(int n, const std::function<void()>& a, const std::function<void()>& b,
                     QList<double>* aTimes, QList<double>* bTimes);
double median(QList<double> values);
// Prints "name: median x ms, floor y ms, ratio r (target t)" and returns whether r <= target.
bool report(const QString& name, double medianMs, double floorMs, double target);
// Prints "name: day 1 x ms, day 365 y ms, ratio r (target t)": the same step on a database of
// one day and of a year; whether r <= target.
bool reportFlat(const QString& name, double day1Ms, double day365Ms, double target);
// Runs one statement for filling or measuring; prints "FAILED: ..." with the error when it
// fails.
bool run(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});

// Answers every question with its first button and chooses nothing: a run never waits.
class QuietPrompts : public FixedAnswerPrompts {
public:
    QuietPrompts() : FixedAnswerPrompts(1) {}
};

// The floor of a backup: the engine's bare copy of the SQLite file (VACUUM INTO) into folder,
// then the command-line zip of that copy; both removed again. False (after printing why) when
// a step failed.
bool copyAndZip(const QString& file, const QString& folder);

// A home folder in a temporary directory as the program start leaves it, with its settings and
// its database.
struct Home {
    // In a temporary folder, or in `folder` (which stays) when one is given.
    explicit Home(const Clock& clock, const QString& folder = QString());
    // Opens the database on the engine named on the command line: "sqlite" (the file
    // data/db_source.posdb) or "odbc" (the data source $LEERGUT_TEST_ODBC_DSN, in the schema
    // "<schemaPrefix>_<process id>"). Prints "no database: ..." when it cannot.
    bool open(const QString& engine, const QString& schemaPrefix);
    // Whether the protocol database of the home (data/protokol.posdb) opened; the constructor
    // opens it, as the program start does before the settings. Prints why when it did not.
    bool openProtocol();
    // A session on this home, its database, protocol, prompts and clock.
    Session session();

    const Clock& clock;
    const bool keep; // LEERGUT_BENCH_KEEP is set: the folder (and schema) stay
    QTemporaryDir dir;
    HomeFolder home;
    SettingsStore settings;
    Database database;
    ProtocolLog protocol;
    QuietPrompts prompts;

private:
    bool m_protocolOpen = false;
};
} // namespace BenchSupport
