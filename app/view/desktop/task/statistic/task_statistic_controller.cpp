#include "app/view/desktop/task/statistic/task_statistic_controller.h"

#include "base/clock.h"

namespace tavrio {

TaskStatisticController::TaskStatisticController(QObject *parent)
    : ui_kit::MvcController(parent), year(base::Clock::current().nowLocal().date().year()),
      top5TaskChartController(new Top5TaskChartController), top5TaskItemChartController(new Top5TaskItemChartController),
      dailyDurationChartController(new DailyDurationChartController),
      weeklyDurationChartController(new WeeklyDurationChartController),
      monthlyDurationChartController(new MonthlyDurationChartController),
      taskCountChartController(new TaskCountChartController),
      taskItemCountChartController(new TaskItemCountChartController)
{
    for (auto *chart : chartControllers()) {
        chart->setParent(this);
        // The tiles show what the charts hold so far.
        connect(chart, &ui_kit::MvcController::changed, this, &ui_kit::MvcController::updateView);
    }
}

QList<StatisticChartController *> TaskStatisticController::chartControllers() const
{
    return {top5TaskChartController,       top5TaskItemChartController,    dailyDurationChartController,
            weeklyDurationChartController, monthlyDurationChartController, taskCountChartController,
            taskItemCountChartController};
}

void TaskStatisticController::selectTab(int index)
{
    tabIndex = index;
    updateView();
}

void TaskStatisticController::switchPeriod(const QString &label)
{
    period = label;
    updateView();
}

void TaskStatisticController::updateYear(int newYear)
{
    for (auto *chart : chartControllers())
        chart->updateYear(newYear);
    year = newYear;
    updateView();
}

int TaskStatisticController::durationPeriodCount() const
{
    if (period == QStringLiteral("日"))
        return dailyDurationChartController->pointCount();
    if (period == QStringLiteral("周"))
        return weeklyDurationChartController->pointCount();
    if (period == QStringLiteral("月"))
        return monthlyDurationChartController->pointCount();
    return 0;
}

QList<int> TaskStatisticController::selectableYears()
{
    const int now = base::Clock::current().nowLocal().date().year();
    return {now - 4, now - 3, now - 2, now - 1, now};
}

} // namespace tavrio
