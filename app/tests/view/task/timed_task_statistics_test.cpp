#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/statistic/charts/statistic_chart_controllers.h"
#include "app/view/desktop/task/statistic/task_statistic_controller.h"
#include "app/view/desktop/task/statistic/task_statistic_page.h"
#include "base/clock.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QDateTimeAxis>

#include <gtest/gtest.h>

#include <numeric>

namespace tavrio::test {
namespace {

using base::test::wait;

class TimedTaskStatisticsTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        base::Clock::setCurrentForTesting(&clock);
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    }
    void TearDown() override
    {
        base::Clock::setCurrentForTesting(nullptr);
        ContentTest::TearDown();
    }
    TaskServiceImpl &tasks() { return TaskServiceImpl::getInstance(spaceId); }
    // One run of the timer on the whole task, stored as the timer stores it: its
    // start, then its stop `seconds` later, which carries the time between them.
    void timerRun(const QString &taskId, qint64 seconds, const char *end)
    {
        for (const char *type : {"startTimer", end}) {
            cloud_client::ZoltTaskNodeRecord record;
            record.taskId = taskId;
            record.eventType = QString::fromUtf8(type);
            wait(tasks().createTaskNodeRecord(record));
            clock.advanceMs(seconds * 1000);
        }
    }

    // 2025-06-01T12:00:00Z
    base::FixedClock clock{qint64(1748779200000) * 1000};
};

// The timer's time is the task's time: what 已用 reads, the year's duration
// chart and the top five count the same 55 s and 97 s.
TEST_F(TimedTaskStatisticsTest, TheTimersRunsCountInTheTasksUsedTimeAndInItsStatistics)
{
    cloud_client::ZoltTask task;
    task.name = QStringLiteral("写周报");
    wait(tasks().createTask(task));
    const QString id = task.uuid.toString();
    timerRun(id, 55, "stopTimer");
    timerRun(id, 97, "stopTimer");
    constexpr qint64 used = (55 + 97) * 1000;

    TaskInfoController info;
    info.setTask(std::make_shared<cloud_client::ZoltTask>(task));
    ASSERT_TRUE(waitUntil([&] { return info.task->actualTime == used; }));
    EXPECT_EQ(info.usedText(), QStringLiteral("已用: ") + ZoltDateUtils::formatDuration(used));

    useTheme(false);
    auto *controller = new TaskStatisticController;
    TaskStatisticPage page(controller);
    page.resize(1200, 1000);
    const auto idle = [&] {
        for (auto *chart : controller->chartControllers())
            if (chart->isLoading())
                return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(idle));
    const double hours = double(used) / 3'600'000;
    const auto &top = controller->top5TaskChartController->chartData;
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0].name, task.name);
    EXPECT_DOUBLE_EQ(top[0].hours, hours);
    // Runs of the whole task are no item's.
    EXPECT_TRUE(controller->top5TaskItemChartController->chartData.isEmpty());
    const auto &days = controller->dailyDurationChartController->chartData;
    ASSERT_FALSE(days.isEmpty());
    EXPECT_DOUBLE_EQ(
        std::accumulate(days.begin(), days.end(), 0.0, [](double sum, const auto &day) { return sum + day.amount; }),
        hours);
    // One day's time shows as its point, framed by the days around it.
    auto *axis = qobject_cast<QDateTimeAxis *>(page.durationChart()->xAxis());
    ASSERT_TRUE(axis);
    EXPECT_LT(axis->min(), *days[0].day);
    EXPECT_GT(axis->max(), *days[0].day);
    // The 耗时 tab, as the page opens.
    QCoreApplication::processEvents();
    ui_kit::test::saveGallery(&page, QStringLiteral("task_statistic_timer_runs"));
}

} // namespace
} // namespace tavrio::test
