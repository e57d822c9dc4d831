#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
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
// Runs one statement for filling or measuring; prints "FAILED: ..." with the error when it
// fails.
bool run(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {});
} // namespace BenchSupport
