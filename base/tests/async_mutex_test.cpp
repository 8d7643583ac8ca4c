/*
 * Checks that AsyncMutex serves its waiters in the order they asked and that a guard frees the
 * lock when its coroutine throws. QCoro tasks start running when called, so the workers reach the
 * lock before anything is awaited.
 */
#include "base/testing/wait.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <QTimer>

#include <gtest/gtest.h>

using namespace base;

namespace {

QCoro::Task<void> worker(AsyncMutex &mutex, QStringList &log, QString name, int sleepMs)
{
    auto guard = co_await mutex.scopedLock();
    log << name + QStringLiteral(":in");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(sleepMs);
    co_await timer;
    log << name + QStringLiteral(":out");
}

} // namespace

TEST(AsyncMutex, ServesWaitersInOrderOneAtATime)
{
    AsyncMutex mutex;
    QStringList log;
    // The first worker takes the lock at once and sleeps longest, so the other two have to queue:
    // two waiters.
    auto a = worker(mutex, log, "a", 20);
    auto b = worker(mutex, log, "b", 1);
    auto c = worker(mutex, log, "c", 1);
    EXPECT_TRUE(mutex.isLocked());
    EXPECT_EQ(mutex.waiterCount(), 2);
    // Awaited out of order, so the log's order can only come from the mutex.
    test::wait(std::move(c));
    test::wait(std::move(a));
    test::wait(std::move(b));
    EXPECT_EQ(log, (QStringList{"a:in", "a:out", "b:in", "b:out", "c:in", "c:out"}));
    EXPECT_FALSE(mutex.isLocked());
}

TEST(AsyncMutex, GuardReleasesOnException)
{
    AsyncMutex mutex;
    auto failing = [](AsyncMutex &m) -> QCoro::Task<void> {
        auto guard = co_await m.scopedLock();
        throw std::runtime_error("boom");
    };
    EXPECT_THROW(test::wait(failing(mutex)), std::runtime_error);
    EXPECT_FALSE(mutex.isLocked());
    EXPECT_TRUE(mutex.tryLock());
    // The lock is not recursive: a second try fails even for the holder.
    EXPECT_FALSE(mutex.tryLock());
    mutex.unlock();
}
