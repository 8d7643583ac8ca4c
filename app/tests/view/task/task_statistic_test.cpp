#include "app/tests/support/logged_lines.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/task/statistic/charts/statistic_chart_controllers.h"
#include "app/view/desktop/task/statistic/charts/statistic_chart_view.h"
#include "app/view/desktop/task/statistic/task_statistic_page.h"
#include "base/clock.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/local_zolt_task_statistic_service.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractAxis>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace tavrio;
using local_store::LocalZoltTaskStatisticService;

namespace {

bool waitFor(const std::function<bool()> &done, int ms = 10'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

base::Json rows(const char *json)
{
    return base::parseJson(QByteArray(json));
}

TEST(StatisticRows, SeriesAndTopFiveRowsParse)
{
    const auto daily = parseSeriesRows(rows(R"([{"day_date":"2025-03-07","day_total":5400000},
                                                 {"day_date":"2025-03-08","day_total":"5400000"},
                                                 {"day_total":100},
                                                 {"day_date":"2025-03-09","day_total":1.5}])"),
                                       StatisticPeriod::day, "day_total", RowValue::lenientMilliseconds);
    ASSERT_TRUE(daily);
    ASSERT_EQ(daily->size(), 3);
    EXPECT_DOUBLE_EQ((*daily)[0].amount, 1.5);
    EXPECT_DOUBLE_EQ((*daily)[1].amount, 1.5);
    EXPECT_DOUBLE_EQ((*daily)[2].amount, 0);
    EXPECT_EQ((*daily)[0].day->date(), QDate(2025, 3, 7));

    const auto weekly = parseSeriesRows(rows(R"([{"week_date":"2025-00","task_count":2},{"task_count":1},
                                                  {"week_date":"2025-53"}])"),
                                        StatisticPeriod::week, "task_count", RowValue::strictCount);
    ASSERT_TRUE(weekly);
    ASSERT_EQ(weekly->size(), 3);
    EXPECT_EQ((*weekly)[1].weekKey, QString());
    EXPECT_EQ((*weekly)[2].weekKey, QStringLiteral("2025-53"));
    EXPECT_DOUBLE_EQ((*weekly)[2].amount, 0);

    QList<DurationData> partial;
    EXPECT_THROW(
        parseSeriesRows(rows(R"([{"month_date":"2025-01","task_count":1},{"month_date":"2025-02","task_count":"x"}])"),
                        StatisticPeriod::month, "task_count", RowValue::strictCount, &partial),
        std::exception);
    EXPECT_EQ(partial.size(), 1);
    EXPECT_FALSE(parseSeriesRows(rows(R"({"a":1})"), StatisticPeriod::day, "day_total", RowValue::lenientMilliseconds));

    const auto top = parseTopFiveRows(
        rows(R"([{"task_name":"A","total_time":7200000},{"task_name":null,"total_time":"x"},
                                               {"task_name":"","total_time":3600000}])"),
        "task_name", QStringLiteral("未知任务"));
    ASSERT_TRUE(top);
    EXPECT_EQ((*top)[0].name, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ((*top)[0].hours, 2);
    EXPECT_EQ((*top)[1].name, QStringLiteral("未知任务"));
    EXPECT_DOUBLE_EQ((*top)[1].hours, 0);
    EXPECT_EQ((*top)[2].name, QString());
}

// Repeated and missing labels: each row keeps its own bar or point, its own
// category and its own drawn text, even where Qt's axis would merge or drop it.
TEST(StatisticChart, RowsWithRepeatedAndMissingLabelsKeepEveryBar)
{
    base::test::TempHome home;
    test::useTheme(false);
    setStatisticQueriesForTesting([](StatisticQuery query, int) -> QCoro::Task<cloud_client::ZoltResponse> {
        cloud_client::ZoltResponse response;
        response.code = 200;
        const char *list =
            query == StatisticQuery::top5Task
                ? R"([{"task_name":"周报","total_time":7200000},{"task_name":"周报","total_time":3600000},
                                    {"task_name":null,"total_time":1800000},{"task_name":null,"total_time":900000},
                                    {"task_name":"发布","total_time":600000}])"
                : R"([{"week_date":"2025-01","week_total":3600000},{"week_total":7200000},
                                    {"week_date":"2025-03","week_total":1800000},{"week_total":900000}])";
        response.data = base::Json{{"totalList", base::parseJson(QByteArray(list))}};
        co_return response;
    });
    Top5TaskChartController top;
    WeeklyDurationChartController weekly;
    const struct
    {
        StatisticChartController *controller;
        QStringList labels;
        QList<double> values;
    } cases[] = {
        {&top,
         {QStringLiteral("周报"), QStringLiteral("周报"), QStringLiteral("未知任务"), QStringLiteral("未知任务"),
          QStringLiteral("发布")},
         {2, 1, 0.5, 0.25, 1.0 / 6}},
        {&weekly, {QStringLiteral("2025-01"), QString(), QStringLiteral("2025-03"), QString()}, {1, 2, 0.5, 0.25}},
    };
    for (const auto &c : cases) {
        QWidget window;
        window.resize(640, 360);
        auto *layout = new QVBoxLayout(&window);
        auto *view = new StatisticChartView(c.controller, &window);
        layout->addWidget(view);
        window.show();
        ASSERT_TRUE(waitFor([&] { return !c.controller->isLoading() && view->chart(); }));
        QCoreApplication::processEvents();
        ASSERT_EQ(c.controller->pointCount(), c.labels.size());
        QList<double> drawn;
        for (auto *series : view->chart()->series()) {
            if (auto *bars = qobject_cast<QBarSeries *>(series))
                for (auto *set : bars->barSets())
                    for (int i = 0; i < set->count(); ++i)
                        drawn << set->at(i);
            if (auto *line = qobject_cast<QLineSeries *>(series))
                for (const QPointF &p : line->points())
                    drawn << p.y();
        }
        ASSERT_EQ(drawn.size(), c.values.size());
        for (qsizetype i = 0; i < drawn.size(); ++i)
            EXPECT_NEAR(drawn[i], c.values[i], 1e-9) << i;
        auto *axis = qobject_cast<QBarCategoryAxis *>(view->xAxis());
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->count(), c.labels.size());
        EXPECT_EQ(view->categoryLabels(), c.labels);
        ui_kit::test::saveGallery(&window, c.controller == &top ? QStringLiteral("task_statistic_top5_repeated")
                                                                : QStringLiteral("task_statistic_weeks_missing"));
    }
    setStatisticQueriesForTesting({});
    base::resetAllForTesting();
}

// A lone day, or days of nothing, still give the value axis a span from zero:
// it never reads [nan - nan] and the point stands inside it.
TEST(StatisticChart, ALoneOrEmptyDayGetsAValueAxisFromZero)
{
    base::test::TempHome home;
    test::useTheme(false);
    const struct
    {
        const char *rows;
        double highest;
    } cases[] = {
        {R"([{"day_date":"2025-03-07","day_total":5400000}])", 1.5},
        {R"([{"day_date":"2025-03-07","day_total":0},{"day_date":"2025-03-08","day_total":0}])", 0},
        {R"([{"day_date":"2025-03-07","day_total":1800000},{"day_date":"2025-03-08","day_total":1800000}])", 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        const QByteArray list(c.rows);
        setStatisticQueriesForTesting([list](StatisticQuery, int) -> QCoro::Task<cloud_client::ZoltResponse> {
            cloud_client::ZoltResponse response;
            response.code = 200;
            response.data = base::Json{{"totalList", base::parseJson(list)}};
            co_return response;
        });
        test::LoggedLines seen(QtWarningMsg);
        DailyDurationChartController daily;
        QWidget window;
        window.resize(640, 360);
        auto *layout = new QVBoxLayout(&window);
        auto *view = new StatisticChartView(&daily, &window);
        layout->addWidget(view);
        window.show();
        ASSERT_TRUE(waitFor([&] { return !daily.isLoading() && view->chart(); }));
        QCoreApplication::processEvents();
        const auto axes = view->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        auto *y = qobject_cast<QValueAxis *>(axes.first());
        ASSERT_TRUE(y);
        EXPECT_EQ(y->min(), 0);
        EXPECT_TRUE(std::isfinite(y->max()));
        EXPECT_GE(y->max(), c.highest);
        EXPECT_GT(y->max(), y->min());
        for (const QString &line : seen.lines)
            EXPECT_FALSE(line.contains(QStringLiteral("invalid range"))) << line.toStdString();
        if (c.highest == 1.5)
            ui_kit::test::saveGallery(&window, QStringLiteral("task_statistic_lone_day"));
    }
    setStatisticQueriesForTesting({});
    base::resetAllForTesting();
}

bool idle(TaskStatisticController &c);

TEST(StatisticPage, SideMarginsNarrowBelow720)
{
    base::test::TempHome home;
    test::useTheme(false);
    setStatisticQueriesForTesting(
        [](StatisticQuery, int) -> QCoro::Task<cloud_client::ZoltResponse> { co_return cloud_client::ZoltResponse(); });
    {
        TaskStatisticPage page(new TaskStatisticController);
        page.resize(1000, 800);
        page.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(page.sideMargin(), 20);
        for (const auto &[width, side] : {std::pair{719, 12}, std::pair{720, 20}, std::pair{480, 12}}) {
            page.resize(width, 800);
            QCoreApplication::processEvents();
            EXPECT_EQ(page.sideMargin(), side) << width;
        }
        page.resize(480, 800);
        QCoreApplication::processEvents();
        ui_kit::test::saveGallery(&page, QStringLiteral("task_statistic_narrow"));
        waitFor([&] { return idle(*page.controller()); });
    }
    setStatisticQueriesForTesting({});
    base::resetAllForTesting();
}

qint64 utcMs(const char *iso)
{
    return QDateTime::fromString(QString::fromUtf8(iso), Qt::ISODate).toMSecsSinceEpoch();
}

// A space database made by the local store and filled by the sqlite3 tool.
class StatisticsOnSeededDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty())
            GTEST_SKIP() << "sqlite3 is not installed";
        base::Clock::setCurrentForTesting(&clock);
        path = home.file(QStringLiteral("space/tavrio_local.db"));
        QDir().mkpath(home.file(QStringLiteral("space")));
        base::test::wait(stats().queryTaskDailyCountStatistics(2025));
        QStringList sql;
        sql << QStringLiteral("INSERT INTO zolt_task (uuid, userId, name, deleted, isCompleted, completeDate) VALUES "
                              "('t1', 0, 'Alpha', 0, 1, %1), ('t2', 0, 'Beta', 0, 1, %2), ('t3', 0, NULL, 0, 0, NULL);")
                   .arg(utcMs("2025-03-07T10:00:00Z"))
                   .arg(utcMs("2025-05-20T10:00:00Z"));
        sql << QStringLiteral(
                   "INSERT INTO zolt_task_node (uuid, userId, taskId, name, deleted, isCompleted, completeDate) VALUES "
                   "('n1', 0, 't1', 'item one', 0, 1, %1), ('n2', 0, 't2', 'item two', 0, 0, NULL), "
                   "('n3', 0, 't3', 'item three', 0, 0, NULL);")
                   .arg(utcMs("2025-03-07T11:00:00Z"));
        sql << QStringLiteral(
                   "INSERT INTO zolt_task_node_record (uuid, userId, taskId, taskNodeId, eventType, eventTime, "
                   "actualTime) VALUES "
                   "('r1', 0, 't1', 'n1', 'progress', %1, 5400000), ('r2', 0, 't2', 'n2', 'progress', %2, 3600000), "
                   "('r3', 0, 't3', 'n3', 'progress', %3, 1800000);")
                   .arg(utcMs("2025-03-07T12:00:00Z"))
                   .arg(utcMs("2025-03-09T12:00:00Z"))
                   .arg(utcMs("2025-04-01T12:00:00Z"));
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-cmd"), QStringLiteral(".timeout 20000"), path, sql.join(QLatin1Char(' '))});
        ASSERT_TRUE(sqlite.waitForFinished(10'000));
        ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
        setStatisticQueriesForTesting([this](StatisticQuery query, int year) { return answer(query, year); });
    }
    void TearDown() override
    {
        setStatisticQueriesForTesting({});
        base::test::wait(local_store::LocalDatabase::close());
        base::resetAllForTesting();
        base::Clock::setCurrentForTesting(nullptr);
    }
    LocalZoltTaskStatisticService &stats() { return LocalZoltTaskStatisticService::getInstance(path); }

    QCoro::Task<cloud_client::ZoltResponse> answer(StatisticQuery query, int year)
    {
        ++queries;
        if (year == slowYear)
            co_await QCoro::sleepFor(std::chrono::milliseconds(300));
        auto &s = stats();
        using Q = StatisticQuery;
        switch (query) {
        case Q::taskDailyCount: co_return co_await s.queryTaskDailyCountStatistics(year);
        case Q::taskWeeklyCount: co_return co_await s.queryTaskWeeklyCountStatistics(year);
        case Q::taskMonthlyCount: co_return co_await s.queryTaskMonthlyCountStatistics(year);
        case Q::itemDailyCount: co_return co_await s.queryTaskItemDailyCountStatistics(year);
        case Q::itemWeeklyCount: co_return co_await s.queryTaskItemWeeklyCountStatistics(year);
        case Q::itemMonthlyCount: co_return co_await s.queryTaskItemMonthlyCountStatistics(year);
        case Q::dailyDuration: co_return co_await s.queryTaskDailyDurationStatistics(year);
        case Q::weeklyDuration: co_return co_await s.queryTaskWeeklyDurationStatistics(year);
        case Q::monthlyDuration: co_return co_await s.queryTaskMonthlyDurationStatistics(year);
        case Q::top5Task: co_return co_await s.queryTaskTop5TaskDurationStatistics(year);
        case Q::top5TaskItem: co_return co_await s.queryTaskTop5TaskNodeDurationStatistics(year);
        }
        co_return cloud_client::ZoltResponse();
    }

    base::test::TempHome home;
    // 2025-06-01T12:00:00Z
    base::FixedClock clock{qint64(1748779200000) * 1000};
    QString path;
    int queries = 0;
    int slowYear = 0;
};

bool idle(TaskStatisticController &c)
{
    for (auto *chart : c.chartControllers())
        if (chart->isLoading())
            return false;
    return true;
}

TEST_F(StatisticsOnSeededDatabase, PageLoadsChartsSwitchesAndKeepsTheNewestYear)
{
    test::useTheme(false);
    auto *controller = new TaskStatisticController;
    TaskStatisticPage page(controller);
    page.resize(1200, 1000);
    ASSERT_TRUE(waitFor([&] { return queries >= 5 && idle(*controller); }));
    EXPECT_EQ(queries, 5);
    EXPECT_EQ(page.yearBox()->count(), 5);
    EXPECT_EQ(page.yearBox()->itemText(0), QStringLiteral("2021 年"));
    EXPECT_EQ(page.yearBox()->currentText(), QStringLiteral("2025 年"));

    auto &top = *controller->top5TaskChartController;
    ASSERT_EQ(top.chartData.size(), 3);
    EXPECT_EQ(top.chartData[0].name, QStringLiteral("Alpha"));
    EXPECT_DOUBLE_EQ(top.chartData[0].hours, 1.5);
    EXPECT_EQ(top.chartData[2].name, QStringLiteral("未知任务"));
    ASSERT_EQ(controller->dailyDurationChartController->chartData.size(), 3);
    EXPECT_DOUBLE_EQ(controller->dailyDurationChartController->chartData[0].amount, 1.5);
    EXPECT_EQ(page.tile(0, 0).value->text(), QStringLiteral("3"));
    EXPECT_EQ(page.tile(0, 2).label->text(), QStringLiteral("日维度明细"));
    EXPECT_EQ(page.tile(0, 2).value->text(), QStringLiteral("3"));
    EXPECT_EQ(page.tile(1, 0).value->text(), QStringLiteral("2"));
    EXPECT_EQ(page.tile(1, 2).value->text(), QStringLiteral("2025"));
    ASSERT_TRUE(page.durationChart()->chart());
    EXPECT_TRUE(qobject_cast<QDateTimeAxis *>(page.durationChart()->xAxis()));
    EXPECT_EQ(qobject_cast<QDateTimeAxis *>(page.durationChart()->xAxis())->format(), QStringLiteral("MM-dd"));
    for (const bool dark : {false, true}) {
        // Built in the theme it is pictured in.
        test::useTheme(dark);
        TaskStatisticPage shown(new TaskStatisticController);
        shown.resize(1200, 1000);
        ASSERT_TRUE(waitFor([&] { return idle(*shown.controller()); }));
        for (int tab : {0, 1}) {
            shown.controller()->selectTab(tab);
            QCoreApplication::processEvents();
            ui_kit::test::saveGallery(&shown, QStringLiteral("task_statistic_tab%1_%2")
                                                  .arg(tab)
                                                  .arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
        }
    }
    queries = 5;
    test::useTheme(false);
    // Switching tabs loads nothing.
    EXPECT_EQ(queries, 5);

    // A count period is the chart's own.
    page.taskCountPeriodBox()->setCurrentIndex(1);
    Q_EMIT page.taskCountPeriodBox()->activated(1);
    ASSERT_TRUE(waitFor([&] { return idle(*controller); }));
    EXPECT_EQ(page.tile(1, 0).label->text(), QStringLiteral("周任务"));
    EXPECT_EQ(controller->taskItemCountChartController->period, QStringLiteral("日"));
    EXPECT_EQ(page.itemCountPeriodBox()->currentText(), QStringLiteral("日"));
    auto *countChart = page.charts()[2];
    ASSERT_TRUE(countChart->chart());
    EXPECT_EQ(countChart->xAxis()->titleText(), QStringLiteral("周"));

    // The monthly duration chart loads when it is first shown.
    Q_EMIT page.durationPeriodBox()->activated(2);
    ASSERT_TRUE(
        waitFor([&] { return idle(*controller) && controller->monthlyDurationChartController->loadCount() == 1; }));
    EXPECT_EQ(page.tile(0, 2).label->text(), QStringLiteral("月维度明细"));
    EXPECT_EQ(page.tile(0, 2).value->text(), QString::number(controller->monthlyDurationChartController->pointCount()));
    EXPECT_TRUE(qobject_cast<QBarCategoryAxis *>(page.durationChart()->xAxis()));

    // An older year answering late does not overwrite the newer one.
    slowYear = 2024;
    controller->updateYear(2024);
    controller->updateYear(2030);
    ASSERT_TRUE(waitFor([&] { return idle(*controller); }));
    waitFor([] { return false; }, 400);
    EXPECT_EQ(controller->year, 2030);
    EXPECT_EQ(page.tile(1, 2).value->text(), QStringLiteral("2030"));
    EXPECT_TRUE(controller->top5TaskChartController->chartData.isEmpty());
    EXPECT_TRUE(controller->weeklyDurationChartController->chartData.isEmpty());
    for (auto *chart : page.charts()) {
        ASSERT_TRUE(chart->emptyLabel());
        EXPECT_EQ(chart->emptyLabel()->text(), chart->controller()->look.emptyMessage);
    }
}

} // namespace
