#pragma once
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Lets timers and queued events run for a while, as a window's event loop does between taps.
inline void runEventsFor(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}
