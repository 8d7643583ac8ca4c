#pragma once

#include "app/view/desktop/task/statistic/charts/statistic_queries.h"
#include "app/view/desktop/task/statistic/charts/statistic_rows.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QRgb>

#include <array>

namespace tavrio {

// What a chart shows besides its points.
struct StatisticChartLook
{
    QString emptyMessage;
    QString seriesName;
    QRgb colour = 0;
    QString yTitle;
    bool columns = false;
};

// One year of one chart: loads on its first view and on every change of
// year (or period); a load started later wins over an older one still running.
class StatisticChartController : public ui_kit::MvcController
{
    Q_OBJECT

public:
    int year;
    const StatisticChartLook look;

    QCoro::Task<void> refresh();
    void updateYear(int newYear);
    virtual int pointCount() const = 0;
    int loadCount() const { return _loads; }

protected:
    StatisticChartController(StatisticChartLook look, QString failurePrefix);
    virtual std::optional<StatisticQuery> currentQuery() const = 0;
    // Takes the rows of a finished load; throws on a row it cannot read.
    virtual void apply(const base::Json &totalList) = 0;

private:
    TaskService *service();

    QString _failurePrefix;
    TaskService *_service = nullptr;
    bool _serviceBound = false;
    quint64 _generation = 0;
    int _loads = 0;
};

// Points per day, week or month: the duration charts (one fixed period) and
// the count charts (their own period).
class SeriesChartController : public StatisticChartController
{
    Q_OBJECT

public:
    QString period = QStringLiteral("日");
    QList<DurationData> chartData;

    void updatePeriod(const QString &label);
    int pointCount() const override { return int(chartData.size()); }

protected:
    SeriesChartController(StatisticChartLook look, QString failurePrefix, std::array<StatisticQuery, 3> queries,
                          const char *valueKey, RowValue value);
    std::optional<StatisticQuery> currentQuery() const override;
    void apply(const base::Json &totalList) override;

private:
    std::array<StatisticQuery, 3> _queries;
    const char *_valueKey;
    RowValue _value;
};

class TopFiveChartController : public StatisticChartController
{
    Q_OBJECT

public:
    QList<TaskData> chartData;
    int pointCount() const override { return int(chartData.size()); }

protected:
    TopFiveChartController(StatisticChartLook look, QString failurePrefix, StatisticQuery query, const char *nameKey,
                           QString unknownName);
    std::optional<StatisticQuery> currentQuery() const override { return _query; }
    void apply(const base::Json &totalList) override;

private:
    StatisticQuery _query;
    const char *_nameKey;
    QString _unknown;
};

#define TAVRIO_CHART_CONTROLLER(Name, Base)                                                                            \
    class Name final : public Base                                                                                     \
    {                                                                                                                  \
    public:                                                                                                            \
        Name();                                                                                                        \
    };

TAVRIO_CHART_CONTROLLER(DailyDurationChartController, SeriesChartController)
TAVRIO_CHART_CONTROLLER(WeeklyDurationChartController, SeriesChartController)
TAVRIO_CHART_CONTROLLER(MonthlyDurationChartController, SeriesChartController)
TAVRIO_CHART_CONTROLLER(TaskCountChartController, SeriesChartController)
TAVRIO_CHART_CONTROLLER(TaskItemCountChartController, SeriesChartController)
TAVRIO_CHART_CONTROLLER(Top5TaskChartController, TopFiveChartController)
TAVRIO_CHART_CONTROLLER(Top5TaskItemChartController, TopFiveChartController)
#undef TAVRIO_CHART_CONTROLLER

} // namespace tavrio
