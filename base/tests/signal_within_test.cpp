#include "base/signal_within.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QThread>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

QCoro::Task<void> settle(std::chrono::milliseconds delay)
{
    co_await QCoro::sleepFor(delay);
}

// Counts how often the wait came back, so a second resume shows.
QCoro::Task<void> waitAndCount(QTimer *sender, std::optional<std::chrono::milliseconds> limit,
                               std::shared_ptr<std::vector<bool>> outcomes)
{
    outcomes->push_back(co_await base::signalWithin(sender, &QTimer::timeout, limit));
}

TEST(SignalWithin, ResumesOnceWithWhatCameFirst)
{
    struct Case { const char *name; int fireMs; std::optional<int> limitMs; bool deleteSender; bool fired; };
    const Case cases[] = {
        {"signal first", 10, 2000, false, true},
        {"time-out first", 2000, 20, false, false},
        {"no limit, signal", 10, std::nullopt, false, true},
        {"sender gone, no limit", -1, std::nullopt, true, false},
        {"sender gone before the time-out", -1, 2000, true, false},
        {"zero limit", 2000, 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto sender = std::make_unique<QTimer>();
        sender->setSingleShot(true);
        if (c.fireMs >= 0)
            sender->start(c.fireMs);
        auto outcomes = std::make_shared<std::vector<bool>>();
        std::optional<std::chrono::milliseconds> limit;
        if (c.limitMs)
            limit = std::chrono::milliseconds(*c.limitMs);
        waitAndCount(sender.get(), limit, outcomes);
        if (c.deleteSender) {
            base::test::wait(settle(10ms));
            sender.reset();
        }
        base::test::wait(settle(100ms));
        ASSERT_EQ(outcomes->size(), 1u);
        EXPECT_EQ(outcomes->front(), c.fired);
    }
}

TEST(SignalWithin, ASignalAndTheTimeOutInOnePassResumeOnce)
{
    for (int round = 0; round < 20; ++round) {
        QTimer sender;
        sender.setSingleShot(true);
        sender.start(5);
        auto outcomes = std::make_shared<std::vector<bool>>();
        waitAndCount(&sender, 5ms, outcomes);
        // Both come due before the loop runs again.
        QThread::msleep(20);
        base::test::wait(settle(50ms));
        EXPECT_EQ(outcomes->size(), 1u);
    }
}

TEST(SignalWithin, AMissingSenderIsNoWait)
{
    EXPECT_FALSE(base::test::wait(base::signalWithin(static_cast<QTimer *>(nullptr), &QTimer::timeout, 1000ms)));
}

} // namespace
