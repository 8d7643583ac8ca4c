/*
 * Drives the task panel that opens from the status bar timer's chip. Each test writes a running
 * timer into the config, shows the timer view in a window and then clicks or presses the chip. The
 * panel builds its own page, so the fixture's load() and open() are not used and the tests find
 * the pane among the window's children. Results are checked in the config, the stored task records
 * and the route history.
 */
#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/view/desktop/task/task_terminal_pages.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/app_bar_timer/app_bar_timer_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "base/clock.h"

#include <QAbstractButton>
#include <QPointer>

namespace tavrio::test {
namespace {

namespace text = task_node_text;

// The status bar's timer at the foot of a window, its run of task "t" stored
// as the task pages store it.
class TimedTaskPopupTest : public TaskTreeTest
{
protected:
    void SetUp() override
    {
        TaskTreeTest::SetUp();
        registerTaskTerminalPages();
        // Item a is done, a1 is open below it and b is open. The panel's title counts a1 as done
        // through its parent, which gives 2 of 3.
        addItem(QStringLiteral("a"), {}, 0, true);
        addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
        addItem(QStringLiteral("b"), {}, 1);
    }
    // Call it before showTimer(), so that the new timer finds the run already stored. Without a
    // task id a null value is written, which also clears the id of an earlier run.
    void runTimerOf(const std::optional<QString> &taskId)
    {
        auto &config = ConfigServiceImpl::instance();
        config.writeConfig(AppBarTimerController::kMaxDurationKey, 25 * 60'000);
        config.writeConfig(AppBarTimerController::kTotalDurationKey, 0);
        // The last time lies one minute back against a limit of 25 minutes, so the run does not
        // expire during a test.
        config.writeConfig(AppBarTimerController::kLastTimeKey, base::Clock::current().nowMs() - 60'000);
        config.writeConfig(AppBarTimerController::kRunningKey, true);
        config.writeConfig(AppBarTimerController::kTaskIdKey, taskId ? QVariant(*taskId) : QVariant());
    }
    void showTimer()
    {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        timer = new AppBarTimerView(new AppBarTimerController, window.get());
        // 430 plus half of 140 is 500, the middle of the 1000 pixel window, and 670 plus 30 is its
        // lower edge. That leaves 670 pixels above the timer for a panel 500 high.
        timer->setGeometry(430, 670, 140, 30);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window.get(), 2000);
        // The chip appears some time after the view is made, and clicking it earlier would miss. A
        // failed assertion leaves this helper only, not the calling test.
        ASSERT_TRUE(waitUntil([&] { return timer->chip()->isVisible(); }, 5000));
    }
    TaskNodeListPage *shownPane()
    {
        TaskNodeListPage *pane = nullptr;
        waitUntil(
            [&] {
            // Being visible is not enough, as the items load later. The two expected roots are a
            // and b; a1 is nested. After a timeout the pane last found is returned, so null means
            // that there was none at all.
            pane = window->findChild<TaskNodeListPage *>();
            return pane && pane->isVisible() && pane->controller()->rootNodes.size() == 2;
            },
            10000);
        return pane;
    }
    QStringList storedEvents()
    {
        QStringList events;
        // Read from the service on each call, so it can be polled. A record without a type adds an
        // empty string.
        for (const auto &r : base::test::wait(service().queryTaskNodeRecordList(kTask)))
            events << r.eventType.value_or(QString());
        return events;
    }

    // A child of `window`, so it is gone once the window is reset.
    AppBarTimerView *timer = nullptr;
};

TEST_F(TimedTaskPopupTest, TheChipOpensTheTreeAboveItAndStopEndsTheRun)
{
    runTimerOf(kTask);
    showTimer();
    EXPECT_EQ(timer->chip()->accessibleName(), AppBarTimerView::kChipName);
    QTest::mouseClick(timer->chip(), Qt::LeftButton);
    TaskNodeListPage *pane = shownPane();
    ASSERT_TRUE(pane);
    auto *panel = window->findChild<DesktopPopupPanel *>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panelSize(), QSize(400, 500));
    // Centred above the chip, which sits at the window's foot.
    const QRect box(pane->mapTo(window.get(), QPoint(0, 0)), pane->size());
    // Both rectangles are mapped into window coordinates, since the pane and the chip have
    // different parents.
    const QRect chip(timer->chip()->mapTo(window.get(), QPoint(0, 0)), timer->chip()->size());
    EXPECT_LE(box.bottom(), chip.top());
    // Two pixels of slack allow for rounding when halves are centred.
    EXPECT_LE(std::abs(box.center().x() - chip.center().x()), 2);
    pane->rebuild();
    pane->list()->layoutNow();
    EXPECT_EQ(pane->titleLabel()->text(), QStringLiteral("任务项 (2/3)"));
    EXPECT_FALSE(pane->headerButton(text::kRefresh));
    ASSERT_TRUE(pane->headerButton(text::kStopTimer));
    EXPECT_TRUE(pane->headerButton(text::kOpenDetail));
    EXPECT_TRUE(pane->headerButton(text::kClose));
    pump(50);
    snap(window.get(), QStringLiteral("timer_task_panel"));

    // Closing may delete the pane, and the guarded pointer then turns null. The check below
    // accepts a deleted or a hidden pane.
    QPointer<TaskNodeListPage> gone(pane);
    QTest::mouseClick(pane->headerButton(text::kStopTimer), Qt::LeftButton);
    // The record is written some time after the click, so it is awaited before the config is read.
    ASSERT_TRUE(waitUntil([&] { return storedEvents().contains(TaskNodeListController::kStopTimerEvent); }, 10000));
    auto &config = ConfigServiceImpl::instance();
    EXPECT_FALSE(config.readValue(AppBarTimerController::kRunningKey).toBool());
    EXPECT_TRUE(config.readValue(AppBarTimerController::kTaskIdKey).isNull());
    EXPECT_TRUE(waitUntil([&] { return !gone || !gone->isVisible(); }, 5000));
    // The stored change turns the chip back into the task-list button.
    EXPECT_TRUE(waitUntil([&] { return timer->todoButton()->isVisible() && !timer->chip()->isVisible(); }, 5000));
}

TEST_F(TimedTaskPopupTest, OpenDetailClosesThePanelAndOpensTheTask)
{
    runTimerOf(kTask);
    showTimer();
    // Enter on the focused chip opens the panel as a click does.
    timer->chip()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(timer->chip(), Qt::Key_Return);
    TaskNodeListPage *pane = shownPane();
    ASSERT_TRUE(pane);
    pane->rebuild();
    QPointer<TaskNodeListPage> gone(pane);
    ASSERT_TRUE(pane->headerButton(text::kOpenDetail));
    QTest::mouseClick(pane->headerButton(text::kOpenDetail), Qt::LeftButton);
    // Read straight after the click without waiting, so the route has to change while the click is
    // being handled.
    ASSERT_TRUE(GlobalRouteHistoryService::instance().current());
    EXPECT_EQ(GlobalRouteHistoryService::instance().current()->key, QStringLiteral("/task/detail/") + kTask);
    EXPECT_TRUE(waitUntil([&] { return !gone || !gone->isVisible(); }, 5000));
    // Only the stop button ends the run.
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(AppBarTimerController::kRunningKey).toBool());
}

TEST_F(TimedTaskPopupTest, AChipWithoutALiveTaskOpensNothing)
{
    // Deleted once for both rounds: the first timer names a task that no longer exists, the second
    // names none.
    base::test::wait(service().deleteTask({kTask}));
    for (const std::optional<QString> &id : {std::optional<QString>(kTask), std::optional<QString>()}) {
        runTimerOf(id);
        showTimer();
        QTest::mouseClick(timer->chip(), Qt::LeftButton);
        // There is no event to wait for when nothing should open. Detached work is left to finish
        // and another 200 ms pass, so that a late panel would still be caught.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        pump(200);
        EXPECT_FALSE(window->findChild<TaskNodeListPage *>()) << (id ? "deleted task" : "no task id");
        EXPECT_FALSE(window->findChild<DesktopPopupPanel *>());
        EXPECT_TRUE(storedEvents().isEmpty());
        // The old view goes before the next round rewrites the config, as a living view reacts to
        // such changes.
        window.reset();
    }
}

} // namespace
} // namespace tavrio::test
