/*
 * Checks that the mobile task tab follows the stored timer: it shows the countdown and item list
 * while a timer runs and goes back to the task list when it stops. The first tests open the tab
 * through the router and compare the widgets with the store and the task's records. The last one
 * builds a TaskTimeView alone on a manual scheduler, to reach states that the one second check has
 * to find. Widgets are replaced when the running task or the list changes, so most steps wait for
 * a state and look the widget up again.
 */
#include "app/tests/view/mobile/task/timer/task_timer_fixture.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/mobile_task_tab.h"
#include "app/view/mobile/task/timer/task_time_view.h"
#include "app/view/mobile/task/timer/timer_item_list.h"
#include "app/view/mobile/task/timer/timer_page_view.h"
#include "app/view/mobile/task/timer/timer_task_link_card.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "ui_kit/utils/delay_scheduler.h"

namespace tavrio::test {
namespace {

class TaskTimeViewTest : public TaskTimerTest
{
protected:
    // Looked up on each call instead of being kept, because the router can replace the page. The
    // result is null until a note page is the current widget or inside it.
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
    // Each of these steps passes null on, so they can be polled inside waitUntil while the page
    // and the tab are still being built.
    MobileTaskTab *taskTab() const { return notes() ? qobject_cast<MobileTaskTab *>(notes()->taskTab()) : nullptr; }
    TaskTimeView *timeView() const { return taskTab() ? taskTab()->timerView() : nullptr; }
    void openTaskTab()
    {
        go(QStringLiteral("/mobile"));
        ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
        QTest::mouseClick(notes()->tabLabel(1), Qt::LeftButton);
        settleUi();
        ASSERT_TRUE(waitUntil([&] { return taskTab() != nullptr; }));
    }
    // Both halves have to agree: the loaded task has the name, and the countdown was built for
    // that task's id. Checking one alone could pass halfway through a change of task. The order of
    // the tests also guards each pointer before it is used.
    bool showsTimerOf(const QString &name) const
    {
        TaskTimeView *view = timeView();
        return view && view->shownState() == QLatin1String("pages") && view->timerTask && view->timerTask->name == name
               && view->countdown() && view->countdown()->timer()->taskId == view->timerTask->uuid.toString();
    }
};

TEST_F(TaskTimeViewTest, TheTabShowsTheRunningTimerFollowsTheStoreAndGoesBackOnStop)
{
    const auto first = seedTask(QStringLiteral("整理会议纪要"));
    const auto second = seedTask(QStringLiteral("读完一本书"));
    const QString a = first.uuid.toString();
    const QString b = second.uuid.toString();
    const auto parent = seedItem(first, QStringLiteral("汇总要点"), std::nullopt, true);
    seedItem(first, QStringLiteral("发给同事"));
    seedItem(first, QStringLiteral("附上录音"), parent.uuid.toString());
    // Started 65 minutes ago with a limit of 60, so the tab opens on a timer that is already five
    // minutes over.
    storeRunning(a, kStartMs - 65 * 60'000, 60 * 60'000);

    openTaskTab();
    ASSERT_TRUE(waitUntil([&] { return taskTab()->shownState() == QLatin1String("timer"); }));
    ASSERT_TRUE(waitUntil([&] { return showsTimerOf(QStringLiteral("整理会议纪要")); }));
    TaskTimeView *view = timeView();
    EXPECT_EQ(view->countdown()->timeText(), QStringLiteral("-05:00"));
    EXPECT_EQ(view->countdown()->actionButton()->text(), QStringLiteral("停止计时"));
    // Asks whether the card would show if the countdown did, so the answer does not depend on
    // which of the two pages is in front.
    EXPECT_TRUE(view->countdown()->taskCard()->isVisibleTo(view->countdown()));
    EXPECT_FALSE(taskTab()->startFab()->isVisible()) << "no floating buttons while a timer runs";
    // The first open leaf is selected, its parent expanded.
    ASSERT_TRUE(waitUntil([&] { return view->itemList()->rows().size() == 3; }));
    // The three rows are the parent, its child and the second top item. The child has a row only
    // because its parent opened expanded.
    auto *card = qobject_cast<TimerTaskLinkCard *>(view->itemList()->card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameText()->text(), QStringLiteral("整理会议纪要"));
    for (const bool dark : {false, true}) {
        useTheme(dark);
        view->pages()->jumpTo(0);
        png(window.get(), QStringLiteral("mobile_task_tab_timer"), dark);
        view->pages()->jumpTo(1);
        png(window.get(), QStringLiteral("mobile_task_tab_timer_items"), dark);
    }
    useTheme(false);

    // The plain rows: the parent's child is hidden until expanded; a child of a
    // done parent shows ticked, grey and disabled.
    const auto rowAt = [&](int i) { return qobject_cast<MobileTaskItemRow *>(view->itemList()->rows().value(i)); };
    // rowAt() fetches the row anew each time, since the list may rebuild its rows. An index past
    // the end gives null and no crash, so a wait can call it at any moment.
    ASSERT_TRUE(rowAt(0));
    EXPECT_EQ(rowAt(0)->kind(), MobileTaskItemRow::Kind::plain);
    EXPECT_EQ(rowAt(0)->trailingButton(), nullptr) << "plain rows have no menu";
    QTest::mouseClick(rowAt(0)->expandButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->itemList()->rows().size() == 2; }));
    QTest::mouseClick(rowAt(0)->expandButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->itemList()->rows().size() == 3; }));
    ASSERT_TRUE(rowAt(1));
    EXPECT_EQ(rowAt(1)->shownName(), QStringLiteral("附上录音"));
    // The child was seeded without the done flag that its parent got; the tick comes from the
    // parent.
    EXPECT_TRUE(rowAt(1)->node()->checkboxValue());
    EXPECT_FALSE(rowAt(1)->completionButton()->isEnabled()) << "a done parent's child cannot be completed";
    // Row 2 is the second top item, which has no done parent. The completion is expected under the
    // running task, and the row is tested for null first because the list may be reloading.
    QTest::mouseClick(rowAt(2)->completionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return records(a).contains(QStringLiteral("completed")); }));
    ASSERT_TRUE(waitUntil([&] { return rowAt(2) && rowAt(2)->struckThrough(); }));

    // Another task's timer, started elsewhere, replaces the countdown.
    QPointer<MobileTaskTimerView> oldCountdown = view->countdown();
    // Only the store changes here; nothing in the tab is touched. The QPointer taken before turns
    // null once the old countdown is deleted.
    storeRunning(b, kStartMs);
    ASSERT_TRUE(waitUntil([&] { return showsTimerOf(QStringLiteral("读完一本书")); }));
    EXPECT_TRUE(waitUntil([&] { return oldCountdown.isNull(); })) << "one countdown per running task";
    // The 60 minute limit of the first timer does not carry over: this one is stored without a
    // limit of its own and shows 25:00.
    EXPECT_EQ(view->countdown()->timeText(), QStringLiteral("25:00"));
    ASSERT_TRUE(waitUntil([&] { return view->itemList()->headerText() == QStringLiteral("暂无任务项"); }));

    // Stopping here writes the record for the running task and brings the list back.
    QTest::mouseClick(view->countdown()->actionButton(), Qt::LeftButton);
    // Read without a wait, because the click itself clears the running flag. The record and the
    // switch back to the list arrive later and are polled.
    EXPECT_FALSE(storedRunning());
    ASSERT_TRUE(waitUntil([&] { return records(b) == QStringList{QStringLiteral("stopTimer")}; }));
    ASSERT_TRUE(waitUntil([&] { return taskTab()->shownState() == QLatin1String("list"); }));
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/mobile"));
}

TEST_F(TaskTimeViewTest, AStartInsideTheTabKeepsTheHomePage)
{
    const auto task = seedTask(QStringLiteral("跑步"));
    const QString id = task.uuid.toString();
    storeRunning(id, kStartMs);
    openTaskTab();
    ASSERT_TRUE(waitUntil([&] { return showsTimerOf(QStringLiteral("跑步")); }));
    MobileTaskTimerView *countdown = timeView()->countdown();
    // In the moment between a stop and the switch back, the start button shows.
    countdown->press();
    // No event loop turn lies between the two presses. With one, the tab could go back to the list
    // and delete the countdown this pointer refers to.
    EXPECT_EQ(countdown->actionButton()->text(), QStringLiteral("开始计时"));
    countdown->press();
    EXPECT_TRUE(storedRunning());
    // The stop and the start are written one right after the other at the same clock time, so
    // their order in the list is not fixed and both are accepted.
    ASSERT_TRUE(waitUntil([&] {
        return records(id) == (QStringList{QStringLiteral("stopTimer"), QStringLiteral("startTimer")})
               || records(id) == (QStringList{QStringLiteral("startTimer"), QStringLiteral("stopTimer")});
    }));
    settleUi();
    // A start on the standalone countdown asks for its page to be closed. Inside the tab that page
    // would be the home page, so the path must not change.
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/mobile")) << "the home page stays";
    EXPECT_TRUE(notes() != nullptr);
}

// The view alone on a manual scheduler: its 1 s check finds the stored state
// even when nothing announced it.
TEST_F(TaskTimeViewTest, TheOneSecondCheckAndAnUnnamedTask)
{
    const auto task = seedTask(std::nullopt);
    const QString id = task.uuid.toString();
    // The controller, the scheduler and the fixture's clock are handed over as plain pointers and
    // have to outlive the view.
    MobileTaskController tasks(&service());
    ui_kit::ManualDelayScheduler scheduler(clock);
    auto view = std::make_unique<TaskTimeView>(&tasks, &clock, &scheduler, window.get());
    view->setGeometry(0, 0, 390, 844);
    view->show();
    settleUi();
    EXPECT_EQ(view->shownState(), QStringLiteral("spinner"));
    // A stored flag without a task id shows only the indicator.
    ConfigServiceImpl::instance().writeConfig(ZoltTaskTimerController::kRunningKey, true);
    // The flag alone is not enough to show a timer, as there is no task to load. Neither the
    // announced change nor a full check interval may leave the spinner.
    settleUi();
    scheduler.advanceMs(TaskTimeView::kCheckMs);
    settleUi();
    EXPECT_EQ(view->shownState(), QStringLiteral("spinner"));

    storeRunning(id, kStartMs);
    ASSERT_TRUE(waitUntil([&] { return view->shownState() == QLatin1String("pages"); }));
    EXPECT_FALSE(view->countdown()->taskCard()->isVisibleTo(view->countdown())) << "no name: no card on the countdown";
    auto *card = qobject_cast<TimerTaskLinkCard *>(view->itemList()->card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameText()->text(), QStringLiteral("未命名任务"));
    // Nothing is announced: the stored id is cleared without an event reaching
    // the view, and only the 1 s check sees it.
    view->timerTaskId = QStringLiteral("stale");
    // What was overwritten is the view's own copy; the store still holds the real id. One check
    // interval has to be enough to bring it back.
    scheduler.advanceMs(TaskTimeView::kCheckMs);
    ASSERT_TRUE(waitUntil([&] { return view->timerTaskId == id; }));
    // The view goes while the objects it points to still exist, and settling lets remaining events
    // run before they are destroyed as well.
    view.reset();
    settleUi();
}

} // namespace
} // namespace tavrio::test
