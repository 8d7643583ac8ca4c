#pragma once

#include "app/service/sync/zoltbak_service_impl.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QString>
#include <QThread>

#include <functional>

namespace tavrio::test {

// Runs the event loop for `ms`: a sync's steps hop between worker threads and
// this loop, so a test that checks what landed lets them run first.
inline void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Uploads everything of `from` (the current hour too) and downloads on `to`
// until `done` holds; false after 30 s.
inline bool syncUntil(const QString &from, const QString &to, const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30000) {
        settle(50);
        base::test::wait(ZoltbakServiceImpl::getInstance(from).uploadAllData(false));
        base::test::wait(ZoltbakServiceImpl::getInstance(to).downloadAllData());
        settle(50);
        if (done())
            return true;
    }
    return false;
}

} // namespace tavrio::test
