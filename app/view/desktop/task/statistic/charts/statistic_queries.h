#pragma once

#include "cloud_client/shared/zolt_response.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace tavrio {

class TaskService;

// The yearly statistics queries of the task service by name, so the chart
// controllers share one table instead of one method each.
enum class StatisticQuery {
    taskDailyCount, taskWeeklyCount, taskMonthlyCount,
    itemDailyCount, itemWeeklyCount, itemMonthlyCount,
    dailyDuration, weeklyDuration, monthlyDuration,
    top5Task, top5TaskItem,
};

// The service is the one of the space current at the first call of a controller.
TaskService *currentStatisticService();
QCoro::Task<cloud_client::ZoltResponse> runStatisticQuery(TaskService *service, StatisticQuery query, int year);

// Tests answer queries themselves (against a seeded database).
using StatisticQueryRunner = std::function<QCoro::Task<cloud_client::ZoltResponse>(StatisticQuery, int)>;
void setStatisticQueriesForTesting(StatisticQueryRunner runner);

} // namespace tavrio
