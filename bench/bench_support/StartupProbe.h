#pragma once
#include <QString>
#include <QStringList>

// Times a program from its start to the moment it reports its first window ready for input:
// the program runs with LEERGUT_STARTUP_PROBE set (it then prints "login ready" and ends) and
// QT_QPA_PLATFORM=offscreen, unless a display platform is already set.
namespace StartupProbe {
// Milliseconds from starting program to its "login ready"; -1 (after printing why) when it
// ended without it.
double untilReady(const QString& program, const QStringList& arguments);
// The till built beside the benchmarks, and the bare window program of the floor.
QString tillProgram();
QString bareWindowProgram();
} // namespace StartupProbe
