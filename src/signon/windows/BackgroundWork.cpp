#include "signon/windows/BackgroundWork.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

void BackgroundWork::run(const std::function<void()>& work) {
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Input to the window is blocked by its caller (buttons disabled), not here: painting and
    // the busy indicator's timer must run.
    if (!thread->isFinished())
        loop.exec();
    thread->wait();
}
