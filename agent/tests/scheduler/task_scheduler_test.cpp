/*
 * Exercises TaskScheduler alone, with no database or agent. The clock stands still until a test
 * moves it, and each _tick() is called by hand. A due task goes to onExecute, which is either a
 * list of scripted outcomes or a gate that holds the run open, and the changed task comes back
 * through onTaskUpdated. Scripted runs finish inside the tick, so their updates can be checked
 * right after it.
 */
#include "agent/src/scheduler/task_scheduler.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/scheduler/run_gate.h"

#include "base/clock.h"
#include "base/error.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace agent {
namespace {

// Cron expressions are matched against local time, so a set zone keeps the expected times the same
// on every machine.
const QTimeZone kUtc = QTimeZone::utc();

// A time on one set day, in milliseconds: at(10, 0, 5) is 10:00:05 UTC.
qint64 at(int h, int mi, int s = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(h, mi, s), kUtc).toMSecsSinceEpoch();
}

// The first letter picks the type: PT1H becomes an interval and 30 10 * * * a cron. A lone P also
// counts as an interval, which gives the tests an invalid duration.
AiScheduledTaskEntity task(const QString &uuid, const QString &expression = QStringLiteral("PT1H"))
{
    AiScheduledTaskEntity t;
    t.uuid = uuid;
    t.name = QStringLiteral("任务 ") + uuid;
    t.scheduleType = expression.startsWith(QLatin1Char('P')) ? QStringLiteral("interval") : QStringLiteral("cron");
    t.scheduleExpression = expression;
    return t;
}

class SchedulerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global clock is a plain pointer to a member of this fixture, so TearDown must clear
        // it before the member is destroyed.
        base::Clock::setCurrentForTesting(&clock);
        clock.setMs(at(10, 0));
        scheduler.onTaskUpdated = [this](const AiScheduledTaskEntity &t) { updates << t; };
    }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }

    // Every run answers the next scripted outcome; a run beyond the script succeeds.
    void answer(QList<bool> outcomes)
    {
        script = std::move(outcomes);
        // The task is taken by value because a coroutine may outlive the caller's object.
        scheduler.onExecute = [this](AiScheduledTaskEntity t) -> QCoro::Task<TaskRunResult> {
            ran << t.uuid;
            co_return script.isEmpty() ? true : script.takeFirst();
        };
    }
    // Notes the run at once, then suspends it until the test releases the gate with an answer.
    void gated()
    {
        scheduler.onExecute = [this](AiScheduledTaskEntity t) -> QCoro::Task<TaskRunResult> {
            ran << t.uuid;
            co_return co_await gate.wait();
        };
    }
    // Ticks once, then moves the clock to the task's next time.
    void runOnce(const QString &uuid)
    {
        scheduler._tick();
        // The maximum keeps the clock from going back when the next time already lies behind, as
        // after a failed run. A task that is no longer watched leaves the clock alone.
        for (const auto &t : scheduler.tasks())
            if (t.uuid == uuid && t.nextExecutionAt)
                clock.setMs(std::max(clock.nowMs(), *t.nextExecutionAt));
    }

    base::FixedClock clock{0, kUtc};
    TaskScheduler scheduler{std::chrono::milliseconds(0)};
    // Every task handed to onTaskUpdated, oldest first, so the last entry is the newest state.
    QList<AiScheduledTaskEntity> updates;
    QStringList ran;
    QList<bool> script;
    test::RunGate gate;
};

// The task is overdue as well as expired, so this shows that the end is checked before the run.
// The switch-off is reported once and the task leaves the list.
TEST_F(SchedulerTest, ExpiredTaskIsSwitchedOffWithoutRunning)
{
    answer({});
    AiScheduledTaskEntity t = task("a");
    t.endAt = at(9, 0);
    t.nextExecutionAt = at(8, 0);
    scheduler.start({t});
    scheduler._tick();
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].enabled, 0);
    EXPECT_EQ(updates[0].lastExecutionError, QStringLiteral("任务已过期"));
    EXPECT_EQ(updates[0].updateTime, at(10, 0));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(scheduler.tasks().isEmpty());
}

// At 10:00 the next time of 09:00 has passed, but the start at 10:30 holds the task back. The
// bound is inclusive: it runs at exactly 10:30.
TEST_F(SchedulerTest, StartBoundHoldsAPastNextTimeUntilItIsReached)
{
    answer({});
    AiScheduledTaskEntity t = task("a");
    t.startAt = at(10, 30);
    t.nextExecutionAt = at(9, 0);
    scheduler.start({t});
    scheduler._tick();
    EXPECT_TRUE(ran.isEmpty());
    clock.setMs(at(10, 30));
    scheduler._tick();
    EXPECT_EQ(ran, QStringList{"a"});
}

struct FailureCase
{
    const char *name;
    int maxFailures;
    // One outcome per tick; false is a failed run.
    QList<bool> outcomes;
    int disabledAfterRun; // 0: never switched off
    int finalFailures;
};

class FailureCountTest : public SchedulerTest, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureCountTest, CountsFailuresInARowAndSwitchesOffAtTheLimit)
{
    const FailureCase &c = GetParam();
    answer(c.outcomes);
    AiScheduledTaskEntity t = task("a");
    t.maxConsecutiveFailures = c.maxFailures;
    t.nextExecutionAt = at(10, 0);
    scheduler.start({t});
    for (int i = 0; i < c.outcomes.size(); ++i)
        runOnce("a");
    // A task that is switched off must not run again, so the expected number of runs stops at that
    // point.
    const int runs = c.disabledAfterRun ? c.disabledAfterRun : int(c.outcomes.size());
    ASSERT_EQ(ran.size(), runs);
    const AiScheduledTaskEntity &last = updates.last();
    EXPECT_EQ(last.consecutiveFailures, c.finalFailures);
    if (c.disabledAfterRun) {
        EXPECT_EQ(last.enabled, 0);
        // The switch-off message, with the count in it, takes the place of the last run's own
        // error.
        EXPECT_EQ(last.lastExecutionError,
                  QStringLiteral("连续失败 ") + QString::number(c.finalFailures) + QStringLiteral(" 次，自动禁用"));
        EXPECT_TRUE(scheduler.tasks().isEmpty());
    } else {
        EXPECT_EQ(last.enabled, 1);
        EXPECT_EQ(scheduler.tasks().size(), 1);
    }
}

// In the reset case the count goes 1, 2, 3, 4, then 0 on success, then 1, 2, so it never reaches
// five. A limit of 0 means no limit: twelve failures leave the task enabled.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailureCountTest,
    ::testing::Values(FailureCase{"FifthFailureSwitchesOff", 5, {false, false, false, false, false}, 5, 5},
                      FailureCase{"SuccessResetsTheCount", 5, {false, false, false, false, true, false, false}, 0, 2},
                      FailureCase{"NoLimitNeverSwitchesOff", 0, QList<bool>(12, false), 0, 12},
                      FailureCase{"LimitOfOne", 1, {false}, 1, 1}),
    [](const auto &info) { return std::string(info.param.name); });

// An exception out of onExecute is handled as a failed run, with its message as the error.
TEST_F(SchedulerTest, SuccessAfterFailureClearsTheError)
{
    scheduler.onExecute = [this](AiScheduledTaskEntity t) -> QCoro::Task<TaskRunResult> {
        ran << t.uuid;
        if (ran.size() == 1)
            throw base::Error(QStringLiteral("坏了"));
        co_return true;
    };
    AiScheduledTaskEntity t = task("a");
    t.nextExecutionAt = at(10, 0);
    scheduler.start({t});
    runOnce("a");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].lastExecutionError, QStringLiteral("坏了"));
    EXPECT_EQ(updates[0].lastExecutionResult, QStringLiteral("failed"));
    EXPECT_EQ(updates[0].consecutiveFailures, 1);
    clock.setMs(at(10, 1));
    // The raised run kept its old next time, so it is due again.
    runOnce("a");
    ASSERT_EQ(updates.size(), 2);
    EXPECT_EQ(updates[1].lastExecutionError, std::nullopt);
    EXPECT_EQ(updates[1].consecutiveFailures, 0);
    // One hour from the successful run at 10:01, not from the planned 10:00.
    EXPECT_EQ(updates[1].nextExecutionAt, at(11, 1));
}

// A failure leaves a one-time task enabled and watched so that it can run again; the first success
// ends it.
TEST_F(SchedulerTest, OneTimeTaskEndsOnSuccessButNotOnFailure)
{
    answer({false, true});
    AiScheduledTaskEntity t = task("a");
    t.repeatType = QStringLiteral("once");
    t.nextExecutionAt = at(10, 0);
    scheduler.start({t});
    runOnce("a");
    EXPECT_EQ(updates.last().enabled, 1);
    ASSERT_EQ(scheduler.tasks().size(), 1);
    runOnce("a");
    EXPECT_EQ(ran.size(), 2);
    EXPECT_EQ(updates.last().enabled, 0);
    EXPECT_EQ(updates.last().lastExecutionResult, QStringLiteral("success"));
    EXPECT_TRUE(scheduler.tasks().isEmpty());
}

// The run starts at 10:00:00 and ends at 10:00:05, so the next one is due at 11:00:05.
TEST_F(SchedulerTest, IntervalIsMeasuredFromTheEndOfTheRun)
{
    gated();
    AiScheduledTaskEntity t = task("a", "PT1H");
    t.nextExecutionAt = at(10, 0);
    scheduler.start({t});
    scheduler._tick();
    ASSERT_EQ(gate.waiting(), 1);
    clock.setMs(at(10, 0, 5));
    // Resumes the run on this call stack, so the update has arrived by the time release() returns.
    gate.release(true);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(updates[0].lastExecutedAt, at(10, 0, 5));
    EXPECT_EQ(updates[0].nextExecutionAt, at(11, 0, 5));
    EXPECT_FALSE(scheduler.isExecuting("a"));
}

// The run succeeds, but the next one would be at 11:00, after the end at 10:30, so the task is
// switched off right away instead of at a later tick.
TEST_F(SchedulerTest, NextTimePastEndSwitchesOff)
{
    answer({true});
    AiScheduledTaskEntity t = task("a", "PT1H");
    t.nextExecutionAt = at(10, 0);
    t.endAt = at(10, 30);
    scheduler.start({t});
    scheduler._tick();
    EXPECT_EQ(updates.last().enabled, 0);
    EXPECT_TRUE(scheduler.tasks().isEmpty());
}

// None of the four tasks has a next time, so the first tick only fills it in or rejects the
// schedule, and nothing runs yet.
TEST_F(SchedulerTest, MissingNextTimesAreComputedOrTheTaskSwitchedOff)
{
    answer({});
    scheduler.start({task("never", "0 0 31 2 *"), task("cron", "30 10 * * *"), task("bad", "61 * * * *"),
                     task("badDuration", "P")});
    scheduler._tick();
    ASSERT_EQ(updates.size(), 4);
    // 31 February never comes, so the task is set for one minute after 10:00.
    EXPECT_EQ(updates[0].nextExecutionAt, at(10, 1));
    EXPECT_EQ(updates[1].nextExecutionAt, at(10, 30));
    // Minute 61 is out of range; the task is switched off with the parser's reason after the
    // prefix.
    EXPECT_EQ(updates[2].enabled, 0);
    EXPECT_TRUE(updates[2].lastExecutionError->startsWith(QStringLiteral("Cron 表达式非法: ")));
    EXPECT_EQ(updates[3].enabled, 0);
    EXPECT_TRUE(updates[3].lastExecutionError->startsWith(QStringLiteral("Duration 表达式非法: ")));
    // Switched-off tasks stay watched but take no part.
    EXPECT_EQ(scheduler.tasks().size(), 4);
    // Past both computed times, so the two valid tasks run and the switched-off ones do not.
    clock.setMs(at(12, 0));
    scheduler._tick();
    EXPECT_EQ(ran, (QStringList{"never", "cron"}));
}

// The first run never finishes by itself. At 599 seconds its mark still blocks a second run; at
// 601 seconds the mark is dropped, a warning is logged and the same tick starts another.
TEST_F(SchedulerTest, RunPastTheTimeOutLosesItsMarkAndMayStartAgain)
{
    test::ConsoleCapture console;
    gated();
    AiScheduledTaskEntity t = task("a");
    t.nextExecutionAt = at(10, 0);
    scheduler.start({t});
    scheduler._tick();
    clock.advanceMs(599'000);
    scheduler._tick();
    EXPECT_EQ(gate.waiting(), 1) << "no second run while the first is marked";
    clock.advanceMs(2'000);
    scheduler._tick();
    EXPECT_TRUE(console.contains(QStringLiteral("任务执行超时: a")));
    EXPECT_EQ(gate.waiting(), 2);
    // Both runs are let go, oldest first, and each reports an update, including the one that had
    // lost its mark.
    gate.release(true);
    gate.release(true);
    EXPECT_EQ(updates.size(), 2);
}

// The first version is due at 11:00 and the second at 09:00, so a run at 10:00 proves that the new
// one took its place.
TEST_F(SchedulerTest, AddTaskWithAWatchedUuidReplacesIt)
{
    answer({});
    AiScheduledTaskEntity t = task("a");
    t.nextExecutionAt = at(11, 0);
    scheduler.start({t});
    t.name = QStringLiteral("新名字");
    t.nextExecutionAt = at(9, 0);
    scheduler.addTask(t);
    ASSERT_EQ(scheduler.tasks().size(), 1);
    scheduler._tick();
    EXPECT_EQ(ran, QStringList{"a"});
    EXPECT_EQ(updates.last().name, QStringLiteral("新名字"));
}

// Due since 09:00, the task would run at this tick if it were still watched.
TEST_F(SchedulerTest, RemovedTaskIsNotRunAgain)
{
    answer({});
    AiScheduledTaskEntity t = task("a");
    t.nextExecutionAt = at(9, 0);
    scheduler.start({t});
    scheduler.removeTask("a");
    scheduler._tick();
    EXPECT_TRUE(ran.isEmpty());
}

} // namespace
} // namespace agent
