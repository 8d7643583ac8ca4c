/*
 * Checks that base::test::wait hands back a coroutine's value, whether the task is ready at once
 * or finishes later, and that a passed deadline is reported as a test failure. The last test lets
 * a task finish after its waiter gave up, then waits on a new one to show that waiting still
 * works.
 */
#include "base/testing/wait.h"

#include <gtest/gtest-spi.h>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>

using namespace std::chrono_literals;

namespace {

QCoro::Task<int> valueAfter(std::chrono::milliseconds delay, int value)
{
    co_await QCoro::sleepFor(delay);
    co_return value;
}

QCoro::Task<int> ready(int value)
{
    co_return value;
}

} // namespace

TEST(Wait, HandsBackValuesOfReadyAndLaterTasks)
{
    EXPECT_EQ(base::test::wait(ready(3)), 3);
    EXPECT_EQ(base::test::wait(valueAfter(10ms, 4)), 4);
}

TEST(Wait, PassingTheDeadlineFailsTheTestInsteadOfHanging)
{
    QElapsedTimer timer;
    timer.start();
    // The exception is caught inside the statement, so it cannot leave the macro before the
    // recorded failure is compared with the text.
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                base::test::wait(valueAfter(1h, 0), 50ms);
            } catch (const base::test::WaitTimedOut &) {
            }
        },
        "no result within 50 ms");
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(Wait, ATaskFinishingAfterItsWaiterGaveUpIsHarmless)
{
    // The task ends only when the test says so, after its waiter gave up.
    QPromise<int> promise;
    promise.start();
    // The future is a by-value parameter, so it lives in the coroutine's frame after the waiter
    // has returned.
    const auto whenReleased = [](QFuture<int> future) -> QCoro::Task<int> { co_return co_await future; };
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                base::test::wait(whenReleased(promise.future()), 5ms);
            } catch (const base::test::WaitTimedOut &) {
            }
        },
        "no result");
    promise.addResult(1);
    promise.finish();
    QElapsedTimer timer;
    timer.start();
    // Turns the event loop, so a resumption queued by the late result runs within this test.
    while (timer.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(base::test::wait(valueAfter(1ms, 2)), 2);
}
