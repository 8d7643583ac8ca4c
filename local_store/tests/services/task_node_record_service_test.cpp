/*
 * Checks how timer and progress events of a task are recorded, summed, looked up and removed.
 * Running time is measured on the fixture's clock, which a test moves by hand between two events
 * instead of waiting. Sums are read through the record service and again through the task
 * service's statistics, as both work on the same database.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_zolt_task_node_record_service.h"
#include "local_store/src/services/local_zolt_task_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Records = LocalZoltTaskNodeRecordService;

class TaskNodeRecordTest : public RepositoryTest
{
protected:
    Records &records() { return Records::getInstance(path()); }
    // Without actual the record carries no running time, which leaves it to the service to work
    // one out for a stop event.
    Records::Record event(const char *task, const char *type, std::optional<qint64> actual = std::nullopt)
    {
        Records::Record r;
        r.taskId = QString::fromUtf8(task);
        r.eventType = QString::fromUtf8(type);
        r.actualTime = actual;
        return r;
    }
};

TEST_F(TaskNodeRecordTest, StopAfterStartHoldsTheRunningTime)
{
    const auto start = wait(records().createTaskNodeRecord(event("t", "startTimer")));
    EXPECT_FALSE(start.actualTime);
    clock.advanceMs(90000);
    const auto stop = wait(records().createTaskNodeRecord(event("t", "stopTimer")));
    // The stop event brought no time of its own: 90000 is what the clock advanced since the start
    // event of the same task.
    EXPECT_EQ(stop.actualTime, 90000);
}

TEST_F(TaskNodeRecordTest, SumsAndTodaysTrackedTimeOfAllTasks)
{
    wait(records().createTaskNodeRecord(event("t", "startTimer", 5000)));
    wait(records().createTaskNodeRecord(event("t", "stopTimer", 60000)));
    wait(records().createTaskNodeRecord(event("t", "completed", 30000)));
    wait(records().createTaskNodeRecord(event("u", "progress", 1000)));
    // The total is the completed event's 30000 alone. Today's figure is 60000 + 30000 = 90000,
    // without the 5000 on the start event.
    EXPECT_EQ(wait(records().queryTaskActualTime("t")), 30000);
    EXPECT_EQ(wait(records().queryTaskTodayActualTime("t")), 90000);
    // No task id gives no value, while an unknown task gives a real 0.
    EXPECT_FALSE(wait(records().queryTaskActualTime(QString())));
    EXPECT_EQ(wait(records().queryTaskActualTime("none")), 0);
    // The task page's figure is today's time summed over every task.
    const auto stats = wait(LocalZoltTaskService::getInstance(path()).queryTaskStatistics());
    // The 90000 of t plus the 1000 of u's progress event.
    EXPECT_EQ(stats.data->at("todayUseTime"), 91000);
    EXPECT_FALSE(wait(records().deleteTaskNodeRecord(QString())));
    EXPECT_EQ(wait(records().queryTaskNodeRecordList("t")).size(), 3);
}

TEST_F(TaskNodeRecordTest, LookupByUuidIsExactAndSeesDeletedRecords)
{
    const auto kept = wait(records().createTaskNodeRecord(event("t", "progress")));
    exec(QStringLiteral("INSERT INTO zolt_task_node_record (uuid, userId, taskId, eventType, deleted) VALUES ('OLD', 0, 't', 'progress', 1)"));
    const auto found = wait(records().queryTaskNodeRecord(kept.uuid.toString()));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->taskId, QStringLiteral("t"));
    const auto deleted = wait(records().queryTaskNodeRecord(QStringLiteral("OLD")));
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->deleted);
    EXPECT_FALSE(wait(records().queryTaskNodeRecord(QStringLiteral("old"))));
    EXPECT_FALSE(wait(records().queryTaskNodeRecord(QString())));
    wait(records().deleteTaskNodeRecord(kept.uuid.toString()));
    // Rows marked deleted can still be looked up, so finding nothing here means the delete removed
    // the row itself.
    EXPECT_FALSE(wait(records().queryTaskNodeRecord(kept.uuid.toString())));
}

} // namespace
} // namespace local_store::test
