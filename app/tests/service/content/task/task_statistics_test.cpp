/*
 * Runs the yearly chart queries of the task service over data that lies in 2024. A table of member
 * function pointers lets one loop ask each listed chart for 2023 and expect an empty list. Two
 * charts are then asked for 2024 to show that the seeded data can be found at all.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "base/testing/wait.h"

using base::test::wait;

namespace tavrio::test {
namespace {

using Query = QCoro::Task<cloud_client::ZoltResponse> (TaskServiceImpl::*)(int);

// The name appears in failure messages, as a member pointer cannot be printed usefully.
struct Chart
{
    const char *name;
    Query query;
};

// A chart missing from this table is not covered by the loop below.
const Chart kCharts[] = {
    {"dailyCount", &TaskServiceImpl::queryTaskDailyCountStatistics},
    {"weeklyCount", &TaskServiceImpl::queryTaskWeeklyCountStatistics},
    {"monthlyCount", &TaskServiceImpl::queryTaskMonthlyCountStatistics},
    {"itemDailyCount", &TaskServiceImpl::queryTaskItemDailyCountStatistics},
    {"itemWeeklyCount", &TaskServiceImpl::queryTaskItemWeeklyCountStatistics},
    {"itemMonthlyCount", &TaskServiceImpl::queryTaskItemMonthlyCountStatistics},
    {"dailyDuration", &TaskServiceImpl::queryTaskDailyDurationStatistics},
    {"weeklyDuration", &TaskServiceImpl::queryTaskWeeklyDurationStatistics},
    {"monthlyDuration", &TaskServiceImpl::queryTaskMonthlyDurationStatistics},
    {"top5Tasks", &TaskServiceImpl::queryTaskTop5TaskDurationStatistics},
    {"top5Items", &TaskServiceImpl::queryTaskTop5TaskNodeDurationStatistics},
};

TEST_F(TaskServiceTest, EveryChartOfAYearWithoutDataIsEmpty)
{
    // Data in 2024 only.
    auto task = makeTask(QStringLiteral("t"));
    // The daily chart below must count this task, so it is completed on the pinned day, 10 March
    // 2024.
    task.isCompleted = true;
    task.completeDate = base::DateTime::fromMs(clock.nowMs());
    wait(service().createTask(task));
    const auto node = makeNode(task.uuid.toString(), QStringLiteral("item"));
    wait(service().createTaskNode(node));
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = task.uuid.toString();
    record.taskNodeId = node.uuid.toString();
    record.eventType = QStringLiteral("progress");
    record.actualTime = 60000;
    wait(service().createTaskNodeRecord(record));

    for (const Chart &chart : kCharts) {
        // The parentheses around service().*chart.query are needed because a call binds more
        // tightly than the .* operator.
        const auto response = wait((service().*chart.query)(2023));
        EXPECT_EQ(response.code, 200) << chart.name;
        ASSERT_TRUE(response.data) << chart.name;
        // A year without data is still a success with an empty array, not a null or a missing
        // list; at() would throw if the key were absent.
        EXPECT_EQ(response.data->at("totalList"), base::Json::array()) << chart.name;
    }
    const auto daily = wait(service().queryTaskDailyCountStatistics(2024));
    // Without this counter-check the loop above would also pass if nothing had been stored.
    ASSERT_EQ(daily.data->at("totalList").size(), 1u);
    EXPECT_EQ(daily.data->at("totalList")[0]["day_date"], "2024-03-10");
    EXPECT_EQ(daily.data->at("totalList")[0]["task_count"], 1);
    const auto top = wait(service().queryTaskTop5TaskDurationStatistics(2024));
    ASSERT_EQ(top.data->at("totalList").size(), 1u);
    // The one record's 60000 ms, unchanged.
    EXPECT_EQ(top.data->at("totalList")[0]["total_time"], 60000);
}

} // namespace
} // namespace tavrio::test
