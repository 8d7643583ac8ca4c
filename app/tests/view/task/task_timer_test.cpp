#include "app/service/config/config_service_impl.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_view.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/app_bar_timer/circle_timer.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

constexpr qint64 kMinute = 60'000;
using Timer = ZoltTaskTimerController;

class TaskTimer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::test::wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        base::Clock::setCurrentForTesting(&clock);
        AppBarTimerController::setSchedulerForTesting(&delays);
    }
    void TearDown() override
    {
        AppBarTimerController::setSchedulerForTesting(nullptr);
        base::Clock::setCurrentForTesting(nullptr);
        ConfigServiceImpl::resetForTesting();
    }
    ConfigServiceImpl &config() { return ConfigServiceImpl::instance(); }
    void store(qint64 max, bool running, std::optional<qint64> startedAgo, std::optional<QString> task)
    {
        config().writeConfig(Timer::kMaxDurationKey, QVariant::fromValue(max));
        config().writeConfig(Timer::kTotalDurationKey, QVariant::fromValue(qint64(0)));
        config().writeConfig(Timer::kRunningKey, running);
        config().writeConfig(Timer::kLastTimeKey,
                             startedAgo ? QVariant::fromValue(clock.nowMs() - *startedAgo) : QVariant());
        config().writeConfig(Timer::kTaskIdKey, task ? QVariant(*task) : QVariant());
    }

    base::test::TempHome home;
    base::FixedClock clock{qint64(1'700'000'000'000) * 1000};
    ui_kit::ManualDelayScheduler delays{clock};
};

TEST_F(TaskTimer, StoredStatesReadAsTheCountdownShows)
{
    struct Row
    {
        const char *name;
        qint64 storedMax;
        bool running;
        std::optional<qint64> startedAgo;
        const char *text;
        bool timeout;
        double progress;
    };
    const Row rows[] = {
        {"unset limit", 0, false, std::nullopt, "25:00", false, 0},
        {"just under a minute", 59'999, false, std::nullopt, "25:00", false, 0},
        {"just over minus a minute", -59'999, false, std::nullopt, "25:00", false, 0},
        {"exactly a minute", 60'000, false, std::nullopt, "01:00", false, 0},
        {"125 minutes", 125 * kMinute, false, std::nullopt, "125:00", false, 0},
        {"resumed run", 25 * kMinute, true, 10 * kMinute, "15:00", false, 0.4},
        {"at the limit", 25 * kMinute, true, 25 * kMinute, "00:00", false, 1},
        {"1.5 s past", 25 * kMinute, true, 25 * kMinute + 1500, "-00:01", true, 1},
        {"61.2 s past", 25 * kMinute, true, 25 * kMinute + 61'200, "-01:01", true, 1},
        {"start in the future", 10 * kMinute, true, -5 * kMinute, "15:00", false, -0.5},
    };
    for (const Row &row : rows) {
        store(row.storedMax, row.running, row.startedAgo, QStringLiteral("A"));
        Timer timer(QStringLiteral("other"), &clock, &delays);
        timer.read();
        EXPECT_EQ(timer.getTimeTotal(), QString::fromUtf8(row.text)) << row.name;
        EXPECT_EQ(timer.isTimeout(), row.timeout) << row.name;
        EXPECT_DOUBLE_EQ(timer.getProgress(), row.progress) << row.name;
        EXPECT_EQ(timer.isRunning, row.running) << row.name;
    }
}

TEST_F(TaskTimer, StartRefusedWhileAnotherTaskRunsAndStopsFromAnyTask)
{
    Timer a(QStringLiteral("A"), &clock, &delays);
    ASSERT_TRUE(a.startTimer());
    EXPECT_EQ(config().readConfig<QString>(Timer::kTaskIdKey), QStringLiteral("A"));
    EXPECT_EQ(config().readConfig<qint64>(Timer::kLastTimeKey), clock.nowMs());

    clock.advanceMs(5000);
    Timer b(QStringLiteral("B"), &clock, &delays);
    EXPECT_FALSE(b.startTimer());
    EXPECT_EQ(config().readConfig<QString>(Timer::kTaskIdKey), QStringLiteral("A"));
    EXPECT_EQ(config().readConfig<qint64>(Timer::kLastTimeKey), clock.nowMs() - 5000);
    // B's page shows A's run.
    EXPECT_TRUE(b.isRunning);
    EXPECT_EQ(b.getTimeTotal(), QStringLiteral("24:55"));

    // Starting A again starts it afresh.
    EXPECT_TRUE(a.startTimer());
    EXPECT_EQ(a.getTimeTotal(), QStringLiteral("25:00"));

    b.stopTimer();
    EXPECT_EQ(config().readConfig<bool>(Timer::kRunningKey), false);
    EXPECT_EQ(config().readConfig<qint64>(Timer::kLastTimeKey), std::nullopt);
    EXPECT_EQ(config().readConfig<QString>(Timer::kTaskIdKey), std::nullopt);
}

TEST_F(TaskTimer, NeverReadControllerKeepsTheUsersLimit)
{
    store(45 * kMinute, false, std::nullopt, std::nullopt);
    Timer fromMenu(QStringLiteral("A"), &clock, &delays);
    ASSERT_TRUE(fromMenu.startTimer());
    EXPECT_EQ(config().readConfig<qint64>(Timer::kMaxDurationKey), 45 * kMinute);
    Timer fromTree(QStringLiteral("A"), &clock, &delays);
    fromTree.stopTimer();
    EXPECT_EQ(config().readConfig<qint64>(Timer::kMaxDurationKey), 45 * kMinute);
}

TEST_F(TaskTimer, StatusBarReadsThroughTheTaskTimer)
{
    store(30 * kMinute, true, 10 * kMinute, QStringLiteral("A"));
    AppBarTimerController bar;
    bar.readTimerState();
    EXPECT_TRUE(bar.isRunning);
    EXPECT_EQ(bar.getTimeTotal(), QStringLiteral("20:00"));
    store(30'000, false, std::nullopt, std::nullopt);
    bar.readTimerState();
    EXPECT_EQ(bar.getTimeTotal(), QStringLiteral("25:00"));
}

TEST_F(TaskTimer, ViewStartsStopsAndRecordsOnlyRealStarts)
{
    int starts = 0, stops = 0;
    auto *controller = new Timer(QStringLiteral("B"), &clock, &delays);
    ZoltTaskTimerView view(controller, [&] { ++starts; }, [&] { ++stops; });
    view.resize(240, 220);
    // Another task's run: B shows it and its button stops it.
    store(25 * kMinute, true, 0, QStringLiteral("A"));
    delays.advanceMs(Timer::kCheckMs);
    EXPECT_EQ(view.button()->text(), ZoltTaskTimerView::kStop);
    QTest::mouseClick(view.button(), Qt::LeftButton);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(view.button()->text(), ZoltTaskTimerView::kStart);

    // Refused: A runs again, B's press records nothing.
    Timer a(QStringLiteral("A"), &clock, &delays);
    a.startTimer();
    controller->isRunning = false; // the view has not polled yet
    view.button()->click();
    EXPECT_EQ(starts, 0);
    a.stopTimer();
    delays.advanceMs(Timer::kCheckMs);
    view.button()->click();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(controller->tickActive());
    delays.advanceMs(1000);
    EXPECT_EQ(view.timeLabel()->text(), QStringLiteral("24:59"));
}

TEST_F(TaskTimer, LimitDialogTakesNumbersChipsAndIgnoresText)
{
    auto *controller = new Timer(QStringLiteral("A"), &clock, &delays);
    ZoltTaskTimerView view(controller, [] {}, [] {});
    view.resize(240, 220);
    view.show();
    struct Row
    {
        QString typed;
        std::optional<int> chip;
        qint64 storedMax;
        const char *shown;
    };
    const Row rows[] = {
        {QStringLiteral("40"), std::nullopt, 40 * kMinute, "40:00"},
        {QStringLiteral("abc"), std::nullopt, 40 * kMinute, "40:00"},
        {QString(), 90, 90 * kMinute, "90:00"},
        {QStringLiteral("0"), std::nullopt, 0, "25:00"},
    };
    for (const Row &row : rows) {
        QPointer<DesktopDialogHost> host = view.showTimerEditDialog();
        auto *field = host->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholderText(), ZoltTaskTimerView::kDialogHint);
        if (row.chip) {
            for (auto *b : host->findChildren<StyledPushButton *>())
                if (b->text() == QString::number(*row.chip))
                    b->click();
        } else {
            field->setText(row.typed);
            QTest::keyClick(field, Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(!host || !host->isVisible()) << row.typed.toStdString();
        EXPECT_EQ(config().readConfig<qint64>(Timer::kMaxDurationKey).value_or(-1), row.storedMax);
        QCoreApplication::processEvents();
        EXPECT_EQ(view.timeLabel()->text(), QString::fromUtf8(row.shown));
        if (host)
            host->close();
    }
}

TEST_F(TaskTimer, Gallery)
{
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        const std::pair<const char *, std::optional<qint64>> states[] = {
            {"stopped", std::nullopt}, {"running", 10 * kMinute}, {"timeout", 26 * kMinute}};
        for (const auto &[name, ago] : states) {
            store(25 * kMinute, bool(ago), ago, QStringLiteral("A"));
            auto *controller = new Timer(QStringLiteral("A"), &clock, &delays);
            ZoltTaskTimerView view(controller, [] {}, [] {});
            view.resize(240, 220);
            ui_kit::test::saveGallery(&view, QStringLiteral("task_timer_") + QLatin1String(name) + suffix);
        }
    }
}

} // namespace
