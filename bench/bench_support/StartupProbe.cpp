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
    while (readyMs < 0 && p.waitForReadyRead(120000)) {
        seen += p.readAllStandardOutput();
        if (seen.contains("login ready"))
            readyMs = double(timer.nsecsElapsed()) / 1e6;
    }
    p.waitForFinished(120000);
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
