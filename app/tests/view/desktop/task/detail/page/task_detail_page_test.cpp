/*
 * Drives the desktop detail page as a user would and checks that its panes, controllers and stored
 * data agree. The tests cover the first selection, completing a task under a running timer, the
 * tabs and the side pane, the terminal of each item, and a task without items. Each test opens the
 * page through the shared fixture, acts on the tree, a button or the host interface, and lets the
 * event loop run before it compares. Two of them also put a new controller into the open page,
 * which must carry on with the panes already there.
 */
#include "app/tests/view/desktop/task/detail/page/task_detail_fixture.h"

#include "app/service/ai/context_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/info/task_node_info_controller.h"
#include "app/view/desktop/task/detail/info/task_node_info_view.h"
#include "app/view/desktop/task/detail/info/task_node_terminal_controller.h"
#include "app/view/desktop/task/detail/info/task_node_terminal_view.h"
#include "app/view/desktop/task/detail/page/task_detail_tab_bar.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>

namespace tavrio::test {
namespace {

using TaskDetailPageTest = TaskDetailTest;

// Gives nullopt both without a context and for a context without a title, so the check that the
// context is gone asks the service directly.
std::optional<QString> contextTitle()
{
    const auto context = ContextService::instance().currentContext();
    return context ? context->entityTitle : std::nullopt;
}

// The initial item is a one-time request: it decides the first selection, and neither a refresh
// nor a later controller may bring it back over what the user has chosen since.
TEST_P(TaskDetailPageTest, OpensTheInitialItemOnceInEveryPaneAndNotAfterATakeOver)
{
    seed();
    openPage(idOf(QStringLiteral("c")));
    // The tree would choose a1 by itself, so c can only come from the initial item.
    ASSERT_TRUE(waitUntil([&] { return selected() == QStringLiteral("c"); }, 5000));
    TaskDetailController *first = detailController();
    // The request is cleared once it has been used, which is why the refresh further down leaves b
    // selected.
    EXPECT_FALSE(first->initialTaskItemId);
    EXPECT_EQ(contextTitle(), QStringLiteral("发布 2.0 版本"));
    pump(30);
    EXPECT_EQ(detail->breadcrumbTrail(), (QStringList{QStringLiteral("任务"), QStringLiteral("发布 2.0 版本")}));
    EXPECT_EQ(detail->frame()->statusBar()->breadcrumbs()->trail(), detail->breadcrumbTrail());

    // One generation for every pane; the information pane holds the tree's own record.
    const quint64 generation = first->nodeGeneration();
    auto *info = first->panes.taskNodeInfoController;
    EXPECT_EQ(info->taskNode, node(QStringLiteral("c"))->taskNode);
    EXPECT_EQ(info->generation(), generation);
    EXPECT_EQ(first->panes.taskNodeTerminalController->taskNodeId, idOf(QStringLiteral("c")));
    ASSERT_FALSE(recording->opened.isEmpty());
    EXPECT_EQ(recording->opened.last(), idOf(QStringLiteral("c")));
    EXPECT_EQ(recording->generations.last(), generation);
    // Comparing the whole list also proves that the pane was told of the task exactly once.
    EXPECT_EQ(recording->tasks, QStringList{kTask});
    EXPECT_EQ(detail->taskNodeInfoView()->nameText()->text(), QStringLiteral("c"));

    controller->setSelectedNode(node(QStringLiteral("b")));
    // One selection raises the generation by exactly one, and the pane receives the new number
    // along with the item.
    EXPECT_EQ(recording->generations.last(), generation + 1);
    finishWithin(first->refresh());
    idle();
    pump(50);
    EXPECT_EQ(selected(), QStringLiteral("b"));

    // The route's next visit of the same task: a new controller takes the page over.
    QPointer<TaskNodeInfoController> infoGuard(info);
    // The guard turns null if the information controller is destroyed, so the checks below can
    // tell a controller that was kept from one that was made again.
    const auto shownTask = first->task;
    // The new controller asks for c while b is selected. The take-over must use up that request
    // without acting on it, so b is still selected after the refresh.
    auto *next = new TaskDetailController(kTask, idOf(QStringLiteral("c")));
    detail->replaceController(next);
    pump(50);
    ASSERT_EQ(detailController(), next);
    EXPECT_TRUE(infoGuard);
    EXPECT_EQ(next->panes.taskNodeInfoController, info);
    EXPECT_EQ(detail->taskNodeInfoView()->controller(), info);
    EXPECT_EQ(next->task, shownTask);
    EXPECT_FALSE(next->initialTaskItemId);
    finishWithin(next->refresh());
    idle();
    pump(50);
    EXPECT_EQ(selected(), QStringLiteral("b"));
    EXPECT_EQ(detail->taskNodeInfoView()->nameText()->text(), QStringLiteral("b"));
    // The recording pane was added to the first controller, so hearing of this selection shows
    // that added panes survive the take-over as well.
    controller->setSelectedNode(node(QStringLiteral("a")));
    EXPECT_EQ(recording->opened.last(), idOf(QStringLiteral("a")));

    // Leaving the page clears the chat's task context.
    window.reset();
    EXPECT_FALSE(ContextService::instance().currentContext());
}

// Completing a task while its timer runs opens a dialog, and the chosen button decides three
// things together: whether the task is completed, whether the timer goes on and whether a stop is
// recorded.
TEST_P(TaskDetailPageTest, CompletingWhileTheTimerRunsAsksFirstAlsoAfterATakeOver)
{
    namespace text = task_node_text;
    // Cancel changes nothing: the task stays open and the timer runs. Keeping the timer completes
    // the task and writes no stop record. Stopping it completes the task, clears the running flag
    // and leaves one "stopTimer" record, also when the page has been given a new controller.
    const struct
    {
        QString button;
        bool takeOver, completed, running, stopRecord;
    } cases[] = {
        {text::kCancel, false, false, true, false},
        {text::kKeepTiming, false, true, true, false},
        {text::kStopTimer, false, true, false, true},
        {text::kStopTimer, true, true, false, true},
    };
    seed();
    openPage();
    auto &config = ConfigServiceImpl::instance();
    for (const auto &c : cases) {
        const std::string label = c.button.toStdString() + (c.takeOver ? " after a take-over" : "");
        if (c.takeOver)
            detail->replaceController(new TaskDetailController(kTask));
        // An earlier case may have left the task completed, so it is reopened in the store and the
        // page refreshed before the next one.
        auto reopened = *storedTask();
        reopened.isCompleted = false;
        base::test::wait(service().updateTaskStatus(reopened));
        finishWithin(detailController()->refresh());
        // The timer is put into the running state through its stored keys, and read() makes the
        // controller take them over. This also restores the flag after a case that stopped the
        // timer.
        config.writeConfig(ZoltTaskTimerController::kTaskIdKey, kTask);
        config.writeConfig(ZoltTaskTimerController::kRunningKey, true);
        detailController()->panes.taskTimerController->read();

        bool finished = false;
        // The call is suspended until the dialog is answered, so it runs detached while the test
        // clicks the button. The lambda takes its data as parameters because a coroutine keeps
        // those in its frame, while captures would go away with the temporary lambda.
        content::startDetached(
            [](TaskNodeDetailHost *host, bool *done) -> QCoro::Task<void> {
                co_await host->setTaskCompleted(true);
                *done = true;
            }(detail, &finished),
            QStringLiteral("complete"));
        auto *dialog = shownDialog();
        ASSERT_TRUE(dialog) << label;
        auto *button = named<QPushButton>(dialog, c.button);
        ASSERT_TRUE(button) << label;
        button->click();
        // Only when the coroutine has finished are the store and the timer keys in their final
        // state.
        ASSERT_TRUE(waitUntil([&] { return finished; }, 5000)) << label;
        EXPECT_EQ(storedTask()->isCompleted, c.completed) << label;
        EXPECT_EQ(config.readValue(ZoltTaskTimerController::kRunningKey).toBool(), c.running) << label;
        const auto records = base::test::wait(service().queryTaskNodeRecordList(kTask));
        const auto stops = std::count_if(records.begin(), records.end(),
                                         [](const auto &r) { return r.eventType == QStringLiteral("stopTimer"); });
        EXPECT_EQ(stops, c.stopRecord ? 1 : 0) << label;
        // Records are removed after each case, so that the next count starts from zero and expects
        // 0 or 1.
        for (const auto &r : records)
            base::test::wait(service().deleteTaskNodeRecord(r.uuid.toString()));
        // The page shows what was stored.
        ASSERT_TRUE(detailController()->task);
        EXPECT_EQ(detailController()->task->isCompleted, c.completed) << label;
    }
}

// The tab bar, the stacked views and the controller must agree on one index, and the app bar
// button and the item pane's button must work the same side pane.
TEST_P(TaskDetailPageTest, SixTabsTheTerminalButtonAndTheTreeToggle)
{
    seed();
    openPage();
    idle();
    TaskDetailTabBar *tabs = detail->tabBar();
    ASSERT_EQ(tabs->count(), 6);
    QStringList labels;
    for (int i = 0; i < tabs->count(); ++i)
        labels << tabs->tabText(i);
    EXPECT_EQ(labels.join(u' '), QStringLiteral("笔记 问题 资料 文件 终端 进展"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Only the tab bar is moved; the view stack and the controller's index have to follow it.
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        pump(30);
        EXPECT_EQ(detail->tabViews()->currentIndex(), i);
        EXPECT_EQ(detailController()->tabIndex(), i);
        snap(window.get(), QStringLiteral("task_detail_tab%1").arg(i));
    }

    // The loop ended on the last tab, so the first is chosen again to give the terminal button a
    // known start.
    tabs->setCurrentIndex(0);
    // The terminal button of a row goes through the page to the tab "终端".
    controller->openTerminal();
    pump(30);
    EXPECT_EQ(tabs->currentIndex(), TaskDetailController::kTerminalTab);
    EXPECT_EQ(detail->tabViews()->currentWidget(), detail->terminalView());

    // The button is looked up again at every use, so no pointer to it is held while the layout
    // changes.
    const auto toggle = [&] { return detail->appBar()->sidebarButton(); };
    ASSERT_TRUE(toggle());
    EXPECT_EQ(toggle()->toolTip(), TaskDetailPage::kCollapseTip);
    // The split's size is the width of the side pane, and 0 means it is closed.
    ui_kit::SplitLayoutController *split = detailController()->panes.mainSplitController;
    EXPECT_DOUBLE_EQ(split->size, TaskDetailController::kSideInitialWidth);
    toggle()->click();
    ASSERT_TRUE(waitUntil([&] { return split->size == 0; }, 3000));
    ASSERT_TRUE(waitUntil([&] { return toggle()->toolTip() == TaskDetailPage::kExpandTip; }, 3000));
    // Three times the open and close duration lets the animation settle before positions are
    // measured.
    pump(ui_kit::SplitLayoutController::openCloseMs * 3);
    // The centre pane takes the whole width.
    EXPECT_LT(detail->tabBar()->mapTo(window.get(), QPoint(0, 0)).x(), 40);
    snap(window.get(), QStringLiteral("task_detail_tree_closed"));
    detail->taskNodeInfoView()->toggleButton()->click();
    // The wait ends once the default width is reached; the exact check after it demands the width
    // the pane had before it was closed.
    ASSERT_TRUE(waitUntil([&] { return split->size >= TaskDetailController::kSideDefaultWidth; }, 3000));
    EXPECT_DOUBLE_EQ(split->size, TaskDetailController::kSideInitialWidth);
    ASSERT_TRUE(waitUntil([&] { return toggle()->toolTip() == TaskDetailPage::kCollapseTip; }, 3000));
}

// Terminal controllers are kept per item id, so going from a1 to b and back must show each item's
// own controller, and never one panel for both.
TEST_P(TaskDetailPageTest, EachItemKeepsItsOwnTerminalPanel)
{
    seed();
    openPage();
    EXPECT_EQ(selected(), QStringLiteral("a1"));
    auto *view = detail->terminalView();
    const auto shows = [&](const QString &name) {
        return view->panel() && view->panel()->controller() == &TerminalController::instance(idOf(name));
    };
    EXPECT_TRUE(shows(QStringLiteral("a1")));
    // The terminal tab is not the current one here. isVisibleTo() asks whether the hint would show
    // if the view did, so the hidden tab does not affect the answer.
    EXPECT_FALSE(view->hint()->isVisibleTo(view));
    controller->setSelectedNode(node(QStringLiteral("b")));
    EXPECT_TRUE(shows(QStringLiteral("b")));
    TerminalView *second = view->panel();
    controller->setSelectedNode(node(QStringLiteral("a1")));
    EXPECT_TRUE(shows(QStringLiteral("a1")));
    EXPECT_NE(view->panel(), second);
}

// Nothing is seeded, so no item can be selected: the information pane shows its empty caption and
// hint, and the terminal view shows its hint in place of a panel.
TEST_P(TaskDetailPageTest, ATaskWithoutItemsShowsTheEmptyItemPane)
{
    openPage(std::nullopt, false);
    idle();
    TaskNodeInfoView *info = detail->taskNodeInfoView();
    EXPECT_TRUE(info->showsEmptyState());
    EXPECT_EQ(info->captionLabel()->text(), TaskNodeInfoView::kCaptionEmpty);
    EXPECT_EQ(info->nameText()->text(), TaskNodeInfoView::kChooseHint);
    EXPECT_TRUE(detail->terminalView()->hint()->isVisibleTo(detail->terminalView()));
    snap(window.get(), QStringLiteral("task_detail_empty"));
}

// The parameter is the theme that the fixture's SetUp stores in dark, so every test here runs once
// light and once dark.
INSTANTIATE_TEST_SUITE_P(Themes, TaskDetailPageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
