#include "app/view/desktop/task/statistic/charts/statistic_queries.h"

#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"

#include <stdexcept>

namespace tavrio {

namespace {
StatisticQueryRunner &testRunner()
{
    static StatisticQueryRunner runner;
    return runner;
}
} // namespace

void setStatisticQueriesForTesting(StatisticQueryRunner runner)
{
    testRunner() = std::move(runner);
}

TaskService *currentStatisticService()
{
    const QString space = SpaceUtil::getCurrentSpaceId();
    return space.isEmpty() ? nullptr : &TaskServiceImpl::getInstance(space);
}

QCoro::Task<cloud_client::ZoltResponse> runStatisticQuery(TaskService *service, StatisticQuery query, int year)
{
    if (testRunner())
        co_return co_await testRunner()(query, year);
    if (!service)
        throw std::runtime_error("no current space");
    using Method = QCoro::Task<cloud_client::ZoltResponse> (TaskService::*)(int);
    static const Method methods[] = {
        &TaskService::queryTaskDailyCountStatistics, &TaskService::queryTaskWeeklyCountStatistics,
        &TaskService::queryTaskMonthlyCountStatistics, &TaskService::queryTaskItemDailyCountStatistics,
        &TaskService::queryTaskItemWeeklyCountStatistics, &TaskService::queryTaskItemMonthlyCountStatistics,
        &TaskService::queryTaskDailyDurationStatistics, &TaskService::queryTaskWeeklyDurationStatistics,
        &TaskService::queryTaskMonthlyDurationStatistics, &TaskService::queryTaskTop5TaskDurationStatistics,
        &TaskService::queryTaskTop5TaskNodeDurationStatistics,
    };
    co_return co_await (service->*methods[int(query)])(year);
}

} // namespace tavrio
