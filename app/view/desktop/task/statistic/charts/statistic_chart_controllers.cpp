#include "app/view/desktop/task/statistic/charts/statistic_chart_controllers.h"

#include "base/clock.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

namespace {
using Q = StatisticQuery;
constexpr QRgb kOrange = 0xFFFF9800;
constexpr QRgb kPurple = 0xFF9C27B0;
constexpr QRgb kRed = 0xFFF44336;
constexpr QRgb kBlue = 0xFF2196F3;
constexpr QRgb kGreen = 0xFF4CAF50;
const QString kHours = QStringLiteral("耗时（小时）");
} // namespace

StatisticChartController::StatisticChartController(StatisticChartLook chartLook, QString failurePrefix)
    : year(base::Clock::current().nowLocal().date().year()), look(std::move(chartLook)),
      _failurePrefix(std::move(failurePrefix))
{
}

TaskService *StatisticChartController::service()
{
    // Bound once: the chart keeps the space it was opened in.
    if (!_serviceBound) {
        _service = currentStatisticService();
        _serviceBound = true;
    }
    return _service;
}

void StatisticChartController::updateYear(int newYear)
{
    year = newYear;
    refresh();
}

QCoro::Task<void> StatisticChartController::refresh()
{
    QPointer<StatisticChartController> self(this);
    const auto query = currentQuery();
    if (!query)
        co_return;
    const quint64 generation = ++_generation;
    ++_loads;
    setLoading(true);
    updateView();
    try {
        const auto response = co_await runStatisticQuery(service(), *query, year);
        if (!self || generation != self->_generation)
            co_return;
        const base::Json list = response.data && response.data->is_object() && response.data->contains("totalList")
                                    ? response.data->at("totalList")
                                    : base::Json();
        apply(list);
    } catch (const std::exception &e) {
        qDebug().noquote() << _failurePrefix + QString::fromUtf8(e.what());
    }
    if (!self || generation != self->_generation)
        co_return;
    setLoading(false);
    updateView();
}

SeriesChartController::SeriesChartController(StatisticChartLook chartLook, QString failurePrefix,
                                             std::array<StatisticQuery, 3> queries, const char *valueKey, RowValue value)
    : StatisticChartController(std::move(chartLook), std::move(failurePrefix)), _queries(queries), _valueKey(valueKey),
      _value(value)
{
}

void SeriesChartController::updatePeriod(const QString &label)
{
    period = label;
    refresh();
}

std::optional<StatisticQuery> SeriesChartController::currentQuery() const
{
    const auto p = periodFromLabel(period);
    if (!p)
        return std::nullopt;
    return _queries[size_t(*p)];
}

void SeriesChartController::apply(const base::Json &totalList)
{
    QList<DurationData> partial;
    try {
        if (auto points = parseSeriesRows(totalList, *periodFromLabel(period), _valueKey, _value, &partial))
            chartData = *points;
    } catch (...) {
        // The points read before the bad row stay.
        chartData = partial;
        throw;
    }
}

TopFiveChartController::TopFiveChartController(StatisticChartLook chartLook, QString failurePrefix,
                                               StatisticQuery query, const char *nameKey, QString unknownName)
    : StatisticChartController(std::move(chartLook), std::move(failurePrefix)), _query(query), _nameKey(nameKey),
      _unknown(std::move(unknownName))
{
}

void TopFiveChartController::apply(const base::Json &totalList)
{
    if (auto bars = parseTopFiveRows(totalList, _nameKey, _unknown))
        chartData = *bars;
}

// Duration charts follow the page's period: each has one of its own.
DailyDurationChartController::DailyDurationChartController()
    : SeriesChartController({QStringLiteral("暂无每日耗时数据"), QStringLiteral("每日耗时"), kOrange, kHours, false},
                            QStringLiteral("获取每日耗时统计数据失败: "),
                            {Q::dailyDuration, Q::dailyDuration, Q::dailyDuration}, "day_total",
                            RowValue::lenientMilliseconds)
{
}

WeeklyDurationChartController::WeeklyDurationChartController()
    : SeriesChartController({QStringLiteral("暂无每周耗时数据"), QStringLiteral("每周耗时"), kPurple, kHours, false},
                            QStringLiteral("获取每周耗时统计数据失败: "),
                            {Q::weeklyDuration, Q::weeklyDuration, Q::weeklyDuration}, "week_total",
                            RowValue::lenientMilliseconds)
{
    period = QStringLiteral("周");
}

MonthlyDurationChartController::MonthlyDurationChartController()
    : SeriesChartController({QStringLiteral("暂无每月耗时数据"), QStringLiteral("每月耗时"), kRed, kHours, false},
                            QStringLiteral("获取每月耗时统计数据失败: "),
                            {Q::monthlyDuration, Q::monthlyDuration, Q::monthlyDuration}, "month_total",
                            RowValue::lenientMilliseconds)
{
    period = QStringLiteral("月");
}

TaskCountChartController::TaskCountChartController()
    : SeriesChartController({QStringLiteral("暂无任务数量数据"), QStringLiteral("任务数量"), kBlue, QStringLiteral("任务数量"), true},
                            QStringLiteral("获取任务数量统计数据失败: "),
                            {Q::taskDailyCount, Q::taskWeeklyCount, Q::taskMonthlyCount}, "task_count",
                            RowValue::strictCount)
{
}

TaskItemCountChartController::TaskItemCountChartController()
    : SeriesChartController({QStringLiteral("暂无任务项数量数据"), QStringLiteral("任务项数量"), kGreen,
                             QStringLiteral("任务项数量"), true},
                            QStringLiteral("获取任务项数量统计数据失败: "),
                            {Q::itemDailyCount, Q::itemWeeklyCount, Q::itemMonthlyCount}, "task_node_count",
                            RowValue::strictCount)
{
}

Top5TaskChartController::Top5TaskChartController()
    : TopFiveChartController({QStringLiteral("暂无 Top 5 耗时任务数据"), QStringLiteral("任务耗时"), kBlue, kHours, true},
                             QStringLiteral("获取Top5任务数据失败: "), Q::top5Task, "task_name", QStringLiteral("未知任务"))
{
}

Top5TaskItemChartController::Top5TaskItemChartController()
    : TopFiveChartController({QStringLiteral("暂无 Top 5 耗时任务项数据"), QStringLiteral("任务项耗时"), kGreen, kHours, true},
                             QStringLiteral("获取Top5任务项数据失败: "), Q::top5TaskItem, "task_node_name",
                             QStringLiteral("未知任务项"))
{
}

} // namespace tavrio
