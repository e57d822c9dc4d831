// From starting the program to the login ready for input, next to the floor measured in the
// same run: a bare Qt Widgets program that opens one window (bench_bare_window).
//
//   bench_startup [runs]     (default 7)
//
// First start: the program on an empty home folder (it makes the folders, settings and the
// business, training and protocol databases). Normal start: the program again on a home it
// has started in before. Floor and normal starts alternate, so drift of the machine hits both
// alike. Target: a normal start at most 3x the floor. The first start is told apart into the
// sign-on codes' hashing it does and the rest.
#include "BenchSupport.h"
#include "StartupProbe.h"
#include "foundation/OperatorCode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
QTextStream out(stdout);

double startIn(const QString& home) {
    return StartupProbe::untilReady(StartupProbe::tillProgram(), {QStringLiteral("--home"), home});
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 7;

    bool failed = false;
    QList<double> first;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        const double ms = startIn(home.path());
        failed = failed || ms < 0;
        first << ms;
    }
    QTemporaryDir home;
    failed = failed || startIn(home.path()) < 0;
    QList<double> normal, floor;
    BenchSupport::timeAlternating(
        runs,
        [&] {
            if (startIn(home.path()) < 0)
                failed = true;
        },
        [&] {
            if (StartupProbe::untilReady(StartupProbe::bareWindowProgram(), {}) < 0)
                failed = true;
        },
        &normal, &floor);
    if (failed)
        return 1;

    // What a first start spends on hashing: one slow hash per shipped operator and database.
    QElapsedTimer t;
    t.start();
    OperatorCode::hash(QStringLiteral("1000"), QByteArray(16, 'x'));
    const double hashMs = double(t.nsecsElapsed()) / 1e6;

    const double floorMs = BenchSupport::median(floor);
    out << "start to login ready, median of " << runs << " runs" << Qt::endl;
    out << "floor (bare Qt Widgets window): " << QString::number(floorMs, 'f', 1) << " ms"
        << Qt::endl;
    out << "first start (makes the databases): median "
        << QString::number(BenchSupport::median(first), 'f', 1) << " ms, ratio to the floor "
        << QString::number(BenchSupport::median(first) / floorMs, 'f', 2)
        << "; one sign-on code hash " << QString::number(hashMs, 'f', 1) << " ms" << Qt::endl;
    const bool met = BenchSupport::report(QStringLiteral("normal start to login ready"),
                                          BenchSupport::median(normal), floorMs, 3.0);
    return met ? 0 : 3;
}
