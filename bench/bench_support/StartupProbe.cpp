/*
 * Starts a program as a child process in a prepared environment and measures the milliseconds
 * until its standard output contains "login ready". The timer starts before the process does, so
 * creating the process counts too. The path functions supply programs to time, found relative to
 * the benchmark's own directory, except that a till path compiled in as LEERGUT_PROGRAM takes
 * precedence.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTextStream>

double StartupProbe::untilReady(const QString& program, const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEERGUT_STARTUP_PROBE"), QStringLiteral("1"));
    // A German session, as the till's own start check expects (it would otherwise stop at its
    // warning about the regional format).
    env.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    QElapsedTimer timer;
    timer.start();
    p.start(program, arguments);
    QByteArray seen;
    double readyMs = -1;
    // The text can arrive split over several reads, so the search covers everything received so
    // far. The 30 seconds limit each wait, not the whole start. A wait also fails when the program
    // ends, which leaves readyMs at -1.
    while (readyMs < 0 && p.waitForReadyRead(30000)) {
        seen += p.readAllStandardOutput();
        if (seen.contains("login ready"))
            readyMs = double(timer.nsecsElapsed()) / 1e6;
    }
    if (!p.waitForFinished(30000))
        p.kill();
    if (readyMs < 0)
        QTextStream(stdout) << "start of " << program << " failed: " << seen
                            << p.readAllStandardError().left(2000) << Qt::endl;
    return readyMs;
}

QString StartupProbe::tillProgram() {
#ifdef LEERGUT_PROGRAM
    return QStringLiteral(LEERGUT_PROGRAM);
#else
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("../src/app/leergut"));
#endif
}

QString StartupProbe::bareWindowProgram() {
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("bench_bare_window"));
}
