/*
 * Tests the app bar's countdown timer at three levels: its arithmetic, the view that draws it and
 * the to-do popup opened from it. The arithmetic tests pass in the time and the task lists as
 * plain values. The view tests share a fixture with a temporary config, a fixed clock and a
 * hand-driven scheduler: they write the timer's state to the config, advance the scheduler, then
 * read the widgets. The tests of the popup's rows put tasks straight into a controller and emit
 * its change signal to have the rows redrawn.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/shell_pages.h"
#include "app/view/desktop/task/todo/todo_list_popup.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/app_bar_timer/app_bar_timer_view.h"
#include "app/widgets/app_bar_timer/timer_math.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "base/clock.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

constexpr qint64 kMinute = 60'000;

TEST(TimerMath, CountdownTextsProgressAndTimeout)
{
    struct Case
    {
        qint64 max, total;
        // How long before now the timer started, in milliseconds; nullopt is a timer with no start
        // time.
        std::optional<qint64> startedAgo;
        const char *text;
        bool timeout;
    };
    const qint64 now = 10'000'000'000;
    // What is left is max less total less the time since the start: 25 min - 24 min - 55 s leaves
    // 5 s, "00:05". Minutes are not carried into hours, hence "125:00". The second row is 65
    // minutes over, yet is no timeout because it has no start.
    const Case cases[] = {
        {25 * kMinute, 0, 26 * kMinute, "-01:00", true},
        {25 * kMinute, 90 * kMinute, std::nullopt, "-65:00", false},
        {125 * kMinute, 0, 0, "125:00", false},
        {25 * kMinute, 0, 1000, "24:59", false},
        {25 * kMinute, 24 * kMinute, 55'000, "00:05", false},
        {-2 * kMinute, 0, 0, "-02:00", true},
    };
    for (const Case &c : cases) {
        // The age becomes an absolute start time. The cast to optional is needed because a bare
        // qint64 and nullopt share no common type for the conditional.
        TimerReading r{c.max, c.total, c.startedAgo ? std::optional<qint64>(now - *c.startedAgo) : std::nullopt};
        EXPECT_EQ(r.timeText(now), QString::fromUtf8(c.text)) << c.text;
        EXPECT_EQ(r.isTimeout(now), c.timeout) << c.text;
    }
    // 26 of 25 minutes would be 1.04, so the progress has to stop at 1.0.
    TimerReading over{25 * kMinute, 0, now - 26 * kMinute};
    EXPECT_DOUBLE_EQ(over.progress(now), 1.0);
    TimerReading half{20 * kMinute, 0, now - 10 * kMinute};
    EXPECT_DOUBLE_EQ(half.progress(now), 0.5);
}

TEST(TimerMath, StoredCountdownUnderOneMinuteMeansTwentyFive)
{
    // The one-minute limit goes by magnitude: 30'000 and -30'000 both fall back to 25 minutes,
    // while exactly 60'000 and the negative -120'000 are kept as stored.
    const std::pair<std::optional<qint64>, qint64> cases[] = {
        {std::nullopt, 25 * kMinute}, {0, 25 * kMinute}, {30'000, 25 * kMinute},
        {-30'000, 25 * kMinute},      {60'000, kMinute}, {-120'000, -120'000}};
    for (const auto &[stored, expected] : cases)
        EXPECT_EQ(TimerReading::countdownFromStored(stored), expected);
}

// Builds one item of a task's tree. A parent of nullopt makes it a root; otherwise the text must
// equal another node's uuid for the two to be linked.
cloud_client::ZoltTaskNode node(const char *uuid, std::optional<QString> parent, bool done)
{
    cloud_client::ZoltTaskNode n;
    n.uuid = cloud_client::UuidValue(QString::fromUtf8(uuid));
    n.puuid = parent;
    n.isCompleted = done;
    return n;
}

TEST(TimerMath, ItemProgressCountsDoneAncestors)
{
    // No items reads as a dash, not as "(0/0)".
    EXPECT_EQ(taskItemProgress({}), QStringLiteral("-"));
    // B is not done itself but counts through its done parent A; with A that makes 2, and the open
    // C is the third item.
    EXPECT_EQ(taskItemProgress({node("A", {}, true), node("B", QStringLiteral("A"), false), node("C", {}, false)}),
              QStringLiteral("(2/3)"));
    // A parent that is not in the list leaves A as a root, so both items are counted. Being done
    // does not pass upwards: B is done, A is not.
    EXPECT_EQ(taskItemProgress({node("A", QStringLiteral("missing"), false), node("B", QStringLiteral("A"), true)}),
              QStringLiteral("(1/2)"));
    // Items in a parent cycle belong to no root and are not counted.
    EXPECT_EQ(taskItemProgress({node("A", QStringLiteral("B"), true), node("B", QStringLiteral("A"), true)}),
              QStringLiteral("-"));
}

TEST(TimerMath, TodoTasksAreTheTwentyMostPressingOpenOnes)
{
    QList<cloud_client::ZoltTask> tasks;
    // Every sixth task is both urgent and important: 0, 6, 12, 18 and 24. Difficulty runs from 1
    // to 5 and repeats, so many tasks tie or differ only in the last part of the key.
    for (int i = 0; i < 30; ++i) {
        cloud_client::ZoltTask t;
        t.name = QString::number(i);
        t.urgency = i % 3 == 0;
        t.importance = i % 2 == 0;
        t.difficulty = i % 5 + 1;
        // The one completed task is among the most pressing, so a pick that ignored completion
        // would include it. That leaves 29 open tasks, more than the 20 picked.
        t.isCompleted = i == 0;
        tasks << t;
    }
    const auto picked = pickTodoTasks(tasks);
    // Stops the test here on a wrong size, since first() below needs a list that is not empty.
    ASSERT_EQ(picked.size(), 20);
    for (const auto &t : picked)
        EXPECT_FALSE(t.isCompleted);
    EXPECT_TRUE(picked.first().urgency.value_or(false) && picked.first().importance.value_or(false));
    for (int i = 1; i < picked.size(); ++i) {
        // Tuples compare from left to right: urgency decides first, then importance, then
        // difficulty. An unset flag ranks as false and an unset difficulty as 1.
        const auto key = [](const cloud_client::ZoltTask &t) {
            return std::tuple(t.urgency.value_or(false), t.importance.value_or(false), t.difficulty.value_or(1));
        };
        // Equal keys pass, so the order among ties is left open.
        EXPECT_GE(key(picked[i - 1]), key(picked[i]));
    }
}

TEST(TimerMath, QuickCreateDefaults)
{
    const auto task = quickCreateTask(QStringLiteral("写周报"));
    EXPECT_EQ(task.name, QStringLiteral("写周报"));
    EXPECT_EQ(task.description, QString());
    EXPECT_EQ(task.estimatedTime, 600000);
    EXPECT_EQ(task.difficulty, 3);
    EXPECT_EQ(task.urgency, false);
    EXPECT_EQ(task.importance, false);
    EXPECT_FALSE(task.isCompleted);
    // The uuid and the creation time differ from run to run, so only their presence is checked.
    EXPECT_FALSE(task.uuid.isEmpty());
    EXPECT_TRUE(task.createTime.has_value());
}

// Time stands still in these tests until delays.advanceMs() is called, which moves the clock and
// fires what is due.
class TimerViewTest : public ::testing::Test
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
        // The scheduler and the clock were installed by address and are members of this fixture,
        // so they are taken out here, before the fixture is destroyed.
        AppBarTimerController::setSchedulerForTesting(nullptr);
        base::Clock::setCurrentForTesting(nullptr);
        ConfigServiceImpl::resetForTesting();
    }

    base::test::TempHome home;
    base::FixedClock clock{qint64(1'700'000'000'000) * 1000};
    // Built from the clock, so it has to be declared after it: members are constructed in order of
    // declaration.
    ui_kit::ManualDelayScheduler delays{clock};
};

TEST_F(TimerViewTest, ChipFollowsTheStoredTimerAndCountsDown)
{
    auto &config = ConfigServiceImpl::instance();
    auto *controller = new AppBarTimerController;
    AppBarTimerView view(controller);
    view.resize(140, 30);
    // The view is never shown in this test, so isVisible() would be false for any child;
    // isVisibleTo() tells whether the child would appear along with the view.
    EXPECT_TRUE(view.todoButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.chip()->isVisibleTo(&view));

    // No countdown length is stored, so 25 minutes apply. At the check the start lies 26 minutes
    // back, which gives "-01:00".
    config.writeConfig(AppBarTimerController::kRunningKey, true);
    // The scheduler moves the clock on as it fires: the check lands 1 s later.
    config.writeConfig(AppBarTimerController::kLastTimeKey, clock.nowMs() - 26 * kMinute + 1000);
    delays.advanceMs(AppBarTimerController::kCheckMs);
    EXPECT_TRUE(view.chip()->isVisibleTo(&view));
    EXPECT_EQ(view.timeLabel()->text(), QStringLiteral("-01:00"));
    EXPECT_EQ(view.timeLabel()->palette().color(QPalette::WindowText).rgba(), AppBarTimerView::kTimeoutColour);
    ui_kit::test::saveGallery(&view, QStringLiteral("timer_chip_timeout"));

    // At the check 5 of the 25 minutes are used, "20:00"; the ten ticks after it add one second,
    // "19:59".
    config.writeConfig(AppBarTimerController::kLastTimeKey, clock.nowMs() - 5 * kMinute + 1000);
    delays.advanceMs(AppBarTimerController::kCheckMs);
    EXPECT_EQ(view.timeLabel()->text(), QStringLiteral("20:00"));
    // The 100 ms redraw alone moves the text on.
    delays.advanceMs(10 * AppBarTimerController::kTickMs);
    EXPECT_EQ(view.timeLabel()->text(), QStringLiteral("19:59"));
    ui_kit::test::saveGallery(&view, QStringLiteral("timer_chip_running"));

    // The start time stays in the config: the running flag alone hides the chip at the next check.
    config.writeConfig(AppBarTimerController::kRunningKey, false);
    delays.advanceMs(AppBarTimerController::kCheckMs);
    EXPECT_FALSE(view.chip()->isVisibleTo(&view));
}

// The chip is white in both themes: its time is drawn in the chip's own
// colours, grey while counting down and red past the limit, never in the
// theme's text colour.
TEST_F(TimerViewTest, TheChipsTimeIsDrawnInItsOwnColourInEitherTheme)
{
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(AppBarTimerController::kRunningKey, true);
    struct Case
    {
        qint64 startedMinutesAgo;
        QRgb colour;
        const char *name;
    };
    // 5 and 26 minutes lie on either side of the 25 minute limit.
    const Case cases[] = {{5, AppBarTimerView::kTextColour, "running"},
                          {26, AppBarTimerView::kTimeoutColour, "timeout"}};
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        for (const Case &c : cases) {
            auto *controller = new AppBarTimerController;
            AppBarTimerView view(controller);
            view.resize(140, 30);
            // Without the extra second of the test above, the check sees 5:01 and 26:01. Only the
            // colour matters here, and neither case comes near the limit.
            config.writeConfig(AppBarTimerController::kLastTimeKey, clock.nowMs() - c.startedMinutesAgo * kMinute);
            delays.advanceMs(AppBarTimerController::kCheckMs);
            view.show();
            ASSERT_TRUE(view.chip()->isVisible());
            const QString name = QStringLiteral("timer_chip_%1_%2")
                                     .arg(QLatin1String(c.name),
                                          dark ? QStringLiteral("dark") : QStringLiteral("light"));
            ui_kit::test::saveGallery(&view, name);
            // The label's geometry is relative to its parent, so it fits this image only while the
            // label is a direct child of the chip and one image pixel stands for one widget pixel.
            const QImage chip = view.chip()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect label = view.timeLabel()->geometry();
            // Glyph pixels: all but the white of the chip; the fully covered ones carry the text colour.
            int ink = 0, inColour = 0;
            for (int y = label.top(); y <= label.bottom(); ++y)
                for (int x = label.left(); x <= label.right(); ++x) {
                    const QColor p = chip.pixelColor(x, y);
                    if (p.lightness() > 245)
                        continue;
                    ++ink;
                    const QColor want = QColor::fromRgb(c.colour);
                    // Smoothed glyph edges are blends of the text colour and white. A tolerance of
                    // 6 per channel leaves most of them out, so they count as ink but not as the
                    // colour.
                    inColour += std::abs(p.red() - want.red()) <= 6 && std::abs(p.green() - want.green()) <= 6
                                && std::abs(p.blue() - want.blue()) <= 6;
                }
            // Checked first so that a label that drew nothing is told apart from one drawn in the
            // wrong colour.
            EXPECT_GT(ink, 20) << name.toStdString();
            EXPECT_GT(inColour, 10) << name.toStdString() << ": " << inColour << " of " << ink;
        }
    }
    // The palette belongs to the whole application and would stay dark for the tests that follow.
    test::useTheme(false);
}

// The kit names the popup; the task pages fill it in and it finds the
// timer view's controller above the button.
TEST_F(TimerViewTest, TheTaskButtonOpensTheTodoPopupTheTaskPagesFillIn)
{
    // Has to come before the click, which reaches the popup through the openers registered here.
    registerKitViewOpeners();
    QWidget window;
    window.resize(900, 700);
    auto *view = new AppBarTimerView(new AppBarTimerController, &window);
    view->setGeometry(700, 650, 140, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(view->todoButton(), Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil(
        [&] {
        // Looked up anew at each poll, because the content does not exist until the click has been
        // handled.
        auto *content = window.findChild<TodoListContent *>();
        return content && content->isVisible();
        },
        3000));
}

TEST(TodoListPopup, ListsTheOpenTasksWithTheirChips)
{
    base::test::TempHome home;
    for (const bool dark : {false, true}) {
        test::useTheme(dark);
        // Declared before the panel and so destroyed after it: the content keeps working with this
        // controller as long as the panel lives.
        AppBarTimerController controller;
        // The empty name is deliberate input: the row count of 3 below shows that a task without a
        // name still gets its row.
        const char *names[] = {"整理周报", "", "修复同步失败"};
        for (int i = 0; i < 3; ++i) {
            cloud_client::ZoltTask task;
            task.name = QString::fromUtf8(names[i]);
            task.urgency = i != 1;
            task.importance = i == 0;
            task.difficulty = i + 2;
            controller.todoTasks << task;
            controller.taskProgress.insert(task.uuid.toString(),
                                           i == 2 ? QStringLiteral("(2/3)") : QStringLiteral("-"));
        }
        auto *content = new TodoListContent(&controller);
        DesktopPopupPanel panel(content, QSize(400, 500), DesktopLayoutTokens::current());
        // expandedTo() takes the larger value of each dimension, so a hint of 400 by 600 would
        // give 440 by 600.
        panel.resize(panel.sizeHint().expandedTo(QSize(440, 540)));
        EXPECT_EQ(content->rowCount(), 3);
        EXPECT_EQ(content->quickField()->placeholderText(), TodoListContent::kHint);
        // A blank name creates nothing and shows no spinner.
        content->quickField()->setText(QStringLiteral("   "));
        // Waits until the creation has run to its end, so the check after it sees the final state.
        base::test::wait(content->createTask());
        EXPECT_FALSE(content->isCreating());
        ui_kit::test::saveGallery(&panel,
                                  dark ? QStringLiteral("todo_popup_dark") : QStringLiteral("todo_popup_light"));
        // Clearing the list does not touch the rows by itself; the signal below is what brings
        // them to 0.
        controller.todoTasks.clear();
        // The popup redraws on every notification of the timer's controller.
        Q_EMIT controller.changed();
        EXPECT_EQ(content->rowCount(), 0);
    }
    test::useTheme(false);
}

TEST(TodoListPopup, PressingARowClosesThePopupAndOpensTheTaskDetail)
{
    base::test::TempHome home;
    test::useTheme(false);
    QWidget window;
    window.resize(900, 700);
    auto *anchor = new QPushButton(QStringLiteral("任务列表"), &window);
    anchor->move(420, 640);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AppBarTimerController controller;
    // Without a space the popup's own reload lists nothing; the rows come after it.
    TodoListPopup::show(anchor, &controller);
    cloud_client::ZoltTask first;
    first.name = QStringLiteral("整理周报");
    cloud_client::ZoltTask second;
    second.name = QStringLiteral("修复同步失败");
    controller.todoTasks << first << second;
    Q_EMIT controller.changed();
    // A QPointer turns null when the content is deleted, which lets the last check look at it
    // after the popup has closed.
    QPointer<TodoListContent> content = window.findChild<TodoListContent *>();
    ASSERT_TRUE(content);
    ASSERT_TRUE(test::waitUntil([&] { return content->isVisible() && content->rowCount() == 2; }, 3000));
    EXPECT_EQ(content->quickField()->accessibleName(), TodoListContent::kHint);
    // The full name is accepted in the label's text or in its tooltip, so a label that shows the
    // name shortened is still found.
    QLabel *name = nullptr;
    for (auto *row : content->findChildren<QWidget *>(QStringLiteral("todoRow")))
        for (auto *label : row->findChildren<QLabel *>())
            if (label->text() == second.name || label->toolTip() == second.name)
                name = label;
    ASSERT_TRUE(name);
    // A press and release on the row's name, as a pointer does it.
    QTest::mouseClick(name, Qt::LeftButton, {}, QPoint(4, name->height() / 2));
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key,
              QStringLiteral("/task/detail/") + second.uuid.toString());
    // Closed means either deleted or hidden. The null test comes first so that a deleted content
    // is not dereferenced.
    EXPECT_TRUE(test::waitUntil([&] { return !content || !content->isVisible(); }, 3000));
}

} // namespace
