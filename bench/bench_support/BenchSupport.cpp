#include "BenchSupport.h"

#include <QElapsedTimer>
#include <QList>
#include <algorithm>

double BenchSupport::medianMs(int repetitions, const std::function<void()>& fn) {
    fn();
    QList<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        times.append(double(timer.nsecsElapsed()) / 1e6);
    }
    if (times.isEmpty())
        return 0;
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}
