/*
 * Drives the timer page from the route to the stored result: a task is seeded, the page is opened
 * on its id, widgets get taps and keys, and the effect is read back from the config, the task's
 * records and its items. The page tests cover a start, a start refused because another task holds
 * the timer, items added by keyboard and buttons, and an id without a task. Loading is
 * asynchronous, so each of them waits for the controller before it looks at the task, and waits
 * again for records and rows. The tag splitter is checked on its own, with no window.
 */
#include "app/tests/view/mobile/task/timer/task_timer_fixture.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/timer/mobile_task_timer_page.h"
#include "app/view/mobile/task/timer/task_item_input_bar.h"
#include "app/view/mobile/task/timer/timer_item_list.h"
#include "app/view/mobile/task/timer/timer_page_indicator.h"
#include "app/view/mobile/task/timer/timer_page_view.h"
#include "app/view/mobile/task/timer/timer_task_card.h"
#include "app/view/mobile/task/timer/timer_task_tags.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/desktop/desktop_pressable.h"

#include <QLineEdit>

namespace tavrio::test {
namespace {

TEST(TimerTaskTagsTest, SplitsTrimsAndDropsBlankPieces)
{
    EXPECT_EQ(timerTaskTags(std::nullopt), QStringList());
    EXPECT_EQ(timerTaskTags(QString()), QStringList());
    // The pieces here are a space, a space and nothing; trimming leaves them all empty, so none is
    // kept.
    EXPECT_EQ(timerTaskTags(QStringLiteral(" , ,")), QStringList());
    // Splits into four pieces, of which the empty one and the lone space go. The other two lose
    // their outer spaces and keep their order.
    EXPECT_EQ(timerTaskTags(QStringLiteral(" 工作 ,, 会议 , ")),
              (QStringList{QStringLiteral("工作"), QStringLiteral("会议")}));
}

class TimerPageTest : public TaskTimerTest
{
protected:
    MobileTaskTimerPage *openTimer(const QString &taskId)
    {
        // Puts the home page into the history first, so that closing the timer page has a place to
        // return to.
        go(QStringLiteral("/mobile"));
        push(QStringLiteral("/mobile/task/detail/%1/timer").arg(taskId));
        MobileTaskTimerPage *page = nullptr;
        // EXPECT and not ASSERT, since a function that returns a value cannot use ASSERT. After a
        // timeout the caller gets null, which loaded() turns into a failed wait.
        EXPECT_TRUE(waitUntil([&] { return (page = shown<MobileTaskTimerPage>()) != nullptr; }));
        return page;
    }
    // Loading can end without a task being found, so tests that need the task also check that it
    // has a value.
    static bool loaded(MobileTaskTimerPage *page) { return page && !page->controller()->isLoading(); }
};

TEST_F(TimerPageTest, StartWritesItsRecordAndClosesThePage)
{
    // The blank piece between the commas must not turn into a tag; the card's tag list below shows
    // just the two names.
    const auto task = seedTask(QStringLiteral("写周报"), QStringLiteral("工作, ,周报"), QStringLiteral("本周的总结"));
    const QString id = task.uuid.toString();
    seedItem(task, QStringLiteral("列提纲"), std::nullopt, true);
    seedItem(task, QStringLiteral("写正文"));
    MobileTaskTimerPage *page = openTimer(id);
    ASSERT_TRUE(waitUntil([&] { return loaded(page) && page->controller()->task.has_value(); }));
    // The rows get a wait of their own, as a loaded task does not prove that its items are on
    // screen.
    ASSERT_TRUE(waitUntil([&] { return page->itemList()->rows().size() == 2; }));
    auto *row = qobject_cast<MobileTaskItemRow *>(page->itemList()->rows().at(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->kind(), MobileTaskItemRow::Kind::timer);
    EXPECT_TRUE(page->indicator()->isVisible());
    // With no timer stored the countdown shows the full default length.
    EXPECT_EQ(page->countdown()->timeText(), QStringLiteral("25:00"));
    EXPECT_EQ(page->itemList()->headerText(), QStringLiteral("任务项 2 项"));
    auto *card = qobject_cast<TimerTaskCard *>(page->itemList()->card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->nameText()->text(), QStringLiteral("写周报"));
    EXPECT_EQ(card->stateText(), QStringLiteral("进行中"));
    EXPECT_EQ(card->tagTexts(), (QStringList{QStringLiteral("工作"), QStringLiteral("周报")}));
    EXPECT_EQ(card->timesText(), QStringLiteral("预计 1小时30分钟 已用 0秒"));
    // One of the two seeded items was created as completed.
    EXPECT_EQ(page->controller()->taskNodeListController->progressText, QStringLiteral("(1/2)"));
    for (const bool dark : {false, true}) {
        useTheme(dark);
        page->pages()->jumpTo(0);
        png(window.get(), QStringLiteral("mobile_task_timer_page"), dark);
        page->pages()->jumpTo(1);
        png(window.get(), QStringLiteral("mobile_task_timer_page_items"), dark);
    }
    // The loop ends in the dark theme, so the light one is put back before the page is operated.
    useTheme(false);

    // The indicator's pills move the pages.
    page->pages()->jumpTo(0);
    settleUi();
    QTest::mouseClick(page->indicator()->pills().at(1), Qt::LeftButton);
    // The controller's index and the view's position are both awaited: the position may pass
    // through fractions on its way, and exactly 1.0 means the page has come to rest.
    ASSERT_TRUE(waitUntil([&] { return page->controller()->currentPage == 1 && page->pages()->position() == 1.0; }));
    EXPECT_EQ(page->indicator()->current(), 1);
    QTest::mouseClick(page->indicator()->pills().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->controller()->currentPage == 0 && page->pages()->position() == 0.0; }));
    // A swipe to the left turns to the task page.
    QWidget *surface = page->pages()->page(0);
    const QPoint from(300, 600);
    QTest::mousePress(surface, Qt::LeftButton, {}, from);
    // Ten moves of 20 pixels take the pointer from x 300 to x 100, a little over half of the
    // 390-pixel width, at an unchanged height so the drag is purely horizontal.
    for (int dx = 20; dx <= 200; dx += 20)
        QTest::mouseMove(surface, from - QPoint(dx, 0));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, from - QPoint(200, 0));
    ASSERT_TRUE(waitUntil([&] { return page->controller()->currentPage == 1 && page->pages()->position() == 1.0; }));
    page->pages()->jumpTo(0);
    settleUi();

    QTest::mouseClick(page->countdown()->actionButton(), Qt::LeftButton);
    // Checked right after the click with no wait, so the start has to store its state before the
    // click handler gives control back.
    EXPECT_TRUE(storedRunning());
    EXPECT_EQ(storedTaskId(), id);
    // The record is written asynchronously, unlike the config. Comparing the whole list also
    // catches a start that is recorded twice.
    ASSERT_TRUE(waitUntil([&] { return records(id) == QStringList{QStringLiteral("startTimer")}; }));
    // The page may be destroyed once it closes, so nothing after this point uses `page`.
    ASSERT_TRUE(waitUntil([&] { return shown<MobileTaskTimerPage>() == nullptr; })) << "the start closes the page";
    EXPECT_EQ(Routes::currentPath(), QStringLiteral("/mobile"));
}

TEST_F(TimerPageTest, ARefusedStartWritesNothingAndAStopGoesToTheRunningTask)
{
    const auto mine = seedTask(QStringLiteral("我的任务"));
    const auto other = seedTask(QStringLiteral("别的任务"));
    const QString mineId = mine.uuid.toString();
    const QString otherId = other.uuid.toString();
    MobileTaskTimerPage *page = openTimer(mineId);
    ASSERT_TRUE(waitUntil([&] { return loaded(page) && page->controller()->task.has_value(); }));

    // Another task's timer starts while the page still shows the idle countdown.
    storeRunning(otherId, kStartMs - 120'000);
    // Calls the countdown's action directly while its last known state is still idle, so it takes
    // the start path although the config already names another task.
    page->countdown()->press();
    settleUi();
    // Had the start gone through, the stored id would now be that of the page's own task.
    EXPECT_EQ(storedTaskId(), otherId);
    EXPECT_EQ(shown<MobileTaskTimerPage>(), page) << "a refused start keeps the page";
    // The page shows the running countdown, whoever's it is.
    ASSERT_TRUE(waitUntil([&] { return page->countdown()->actionButton()->text() == QStringLiteral("停止计时"); }));
    // 25 minutes less the 120 seconds since the stored start. The pinned clock does not advance
    // during the wait, so the text can be compared exactly.
    EXPECT_EQ(page->countdown()->timeText(), QStringLiteral("23:00"));
    QTest::mouseClick(page->countdown()->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(storedRunning());
    // The stop is recorded under the task id held in the config, not under the id in the page's
    // route.
    ASSERT_TRUE(waitUntil([&] { return records(otherId) == QStringList{QStringLiteral("stopTimer")}; }));
    EXPECT_TRUE(records(mineId).isEmpty()) << "neither the refused start nor the stop belong to this task";
    EXPECT_EQ(shown<MobileTaskTimerPage>(), page) << "a stop keeps the page";
}

TEST_F(TimerPageTest, ItemsAreAddedFromTheInputBar)
{
    // A task without a name makes the card fall back to its placeholder text.
    const auto task = seedTask(std::nullopt);
    const QString id = task.uuid.toString();
    MobileTaskTimerPage *page = openTimer(id);
    ASSERT_TRUE(waitUntil([&] { return loaded(page) && page->controller()->task.has_value(); }));
    EXPECT_EQ(qobject_cast<TimerTaskCard *>(page->itemList()->card())->nameText()->text(),
              QStringLiteral("未命名任务"));
    EXPECT_EQ(page->itemList()->headerText(), QStringLiteral("暂无任务项"));
    page->pages()->jumpTo(1);
    settleUi();
    TaskItemInputBar *bar = page->itemList()->inputBar();
    EXPECT_FALSE(bar->childButton()->isVisible()) << "no row selected";
    // Blank names do nothing.
    bar->field()->setFocus();
    // Spaces alone are tried through both ways of sending, the Return key and the send button;
    // neither may create an item.
    QTest::keyClicks(bar->field(), QStringLiteral("   "));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    QTest::mouseClick(bar->sendButton(), Qt::LeftButton);
    settleUi();
    EXPECT_TRUE(itemNames(id).isEmpty());
    bar->field()->clear();
    typeText(bar->field(), QStringLiteral("买菜"));
    QTest::keyClick(bar->field(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->itemList()->rows().size() == 1; }));
    EXPECT_EQ(itemNames(id), QStringList{QStringLiteral("买菜")});
    EXPECT_TRUE(bar->field()->text().isEmpty()) << "the field is cleared";
    // The child button needs a selected row as the parent. The add selects its new row, which is
    // what lets the next step create a child without a tap on the list.
    ASSERT_TRUE(waitUntil([&] { return bar->childButton()->isVisible(); })) << "the new item is selected";
    typeText(bar->field(), QStringLiteral("洗菜"));
    QTest::mouseClick(bar->childButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->itemList()->rows().size() == 2; }));
    const auto items = base::test::wait(service().queryTaskNodeListByTaskId(id));
    ASSERT_EQ(items.size(), 2);
    // Found by name, because the order of the service's list is not part of what is tested. An
    // unset name compares unequal to the text and is passed over.
    const auto parent = std::find_if(items.begin(), items.end(),
                                     [](const auto &i) { return i.name == QStringLiteral("买菜"); });
    const auto child = std::find_if(items.begin(), items.end(),
                                    [](const auto &i) { return i.name == QStringLiteral("洗菜"); });
    // Both iterators are dereferenced next, so the test has to stop here if either item is absent.
    ASSERT_TRUE(parent != items.end() && child != items.end());
    EXPECT_EQ(child->puuid, parent->uuid.toString()) << "增加子节点 makes a child of the selected row";
    EXPECT_EQ(page->itemList()->headerText(), QStringLiteral("任务项 2 项"));
}

TEST_F(TimerPageTest, ARouteWithoutATaskStaysLoadingWhileTheCountdownWorks)
{
    MobileTaskTimerPage *page = openTimer(QStringLiteral("missing"));
    // Waits just for loading to end; waiting for a task as well would time out, since this id has
    // none.
    ASSERT_TRUE(waitUntil([&] { return loaded(page); }));
    EXPECT_FALSE(page->controller()->task.has_value());
    page->pages()->jumpTo(1);
    settleUi();
    // The controller has finished, yet the task page keeps its loading text as long as there is no
    // task to show.
    EXPECT_TRUE(page->loadingText()->isVisible());
    EXPECT_EQ(page->loadingText()->text(), QStringLiteral("任务信息加载中..."));
    // The countdown takes its state from the config, so a missing task does not affect it.
    EXPECT_EQ(page->countdown()->timeText(), QStringLiteral("25:00"));
}

} // namespace
} // namespace tavrio::test
