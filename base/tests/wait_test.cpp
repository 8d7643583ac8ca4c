#include "base/testing/wait.h"

#include <gtest/gtest-spi.h>

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QElapsedTimer>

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
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                base::test::wait(valueAfter(30ms, 1), 5ms);
            } catch (const base::test::WaitTimedOut &) {
            }
        },
        "no result");
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(base::test::wait(valueAfter(1ms, 2)), 2);
}
