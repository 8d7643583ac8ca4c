#include "app/service/task/task_service_impl.h"

#include "local_store/src/services/local_zolt_task_statistic_service.h"

// The yearly task charts, answered as the statistics repository gives them.

namespace tavrio {

using local_store::LocalZoltTaskStatisticService;

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskDailyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskDailyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskWeeklyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskWeeklyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskMonthlyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskMonthlyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskItemDailyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskItemDailyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskItemWeeklyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskItemWeeklyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskItemMonthlyCountStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskItemMonthlyCountStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskDailyDurationStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskDailyDurationStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskWeeklyDurationStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskWeeklyDurationStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskMonthlyDurationStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskMonthlyDurationStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskTop5TaskDurationStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskTop5TaskDurationStatistics(year);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskTop5TaskNodeDurationStatistics(int year)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskStatisticService::getInstance(path).queryTaskTop5TaskNodeDurationStatistics(year);
}

} // namespace tavrio
