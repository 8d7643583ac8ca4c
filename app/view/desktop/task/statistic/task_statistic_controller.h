#pragma once

#include "app/view/desktop/task/statistic/charts/statistic_chart_controllers.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

namespace tavrio {

// The yearly statistics page: one year for all seven charts, the duration
// section's period and the shown tab ("耗时" 0, "数量" 1).
class TaskStatisticController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    explicit TaskStatisticController(QObject *parent = nullptr);

    int tabIndex = 0;
    QString period = QStringLiteral("日");
    int year;

    Top5TaskChartController *top5TaskChartController;
    Top5TaskItemChartController *top5TaskItemChartController;
    DailyDurationChartController *dailyDurationChartController;
    WeeklyDurationChartController *weeklyDurationChartController;
    MonthlyDurationChartController *monthlyDurationChartController;
    TaskCountChartController *taskCountChartController;
    TaskItemCountChartController *taskItemCountChartController;

    QList<StatisticChartController *> chartControllers() const;
    void selectTab(int index);
    void switchPeriod(const QString &label);
    void updateYear(int newYear);
    // Points of the duration chart of the page's period; 0 for another period.
    int durationPeriodCount() const;
    // The five years ending at this one, ascending.
    static QList<int> selectableYears();
};

} // namespace tavrio
