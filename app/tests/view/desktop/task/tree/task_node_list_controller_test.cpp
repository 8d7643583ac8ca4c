/*
 * Runs a TaskNodeListController against the task node service it writes to, without going through
 * the row widgets. The tests put items in with addItem(), build the tree with load() or open(),
 * run the controller's coroutines to their end with finishWithin(), and compare texts: tree() for
 * the nesting, visible() for the rows that expansion leaves showing, stored() for what was
 * written. In stored(), b1<b:0 reads as b1 under b at position 0, with - for the top level. Calls
 * that wait for a dialog are started detached instead and go on when its button is clicked.
 * Terminals and the timer live in shared instances, so those tests set or reset that state
 * themselves.
 */
#include "app/tests/view/desktop/task/tree/task_tree_fixture.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "local_store/src/database/local_database.h"

#include <QLabel>
#include <QPushButton>
#include <QSemaphore>

namespace tavrio::test {
namespace {

using C = TaskNodeListController;

// The tree's questions, asked through the pane's real dialogs, in both brightnesses.
class TaskTreeDialogTest : public TaskTreeTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter goes into dark first, so that the base's SetUp() already runs with this case's
    // brightness.
    void SetUp() override
    {
        dark = GetParam();
        TaskTreeTest::SetUp();
    }
};

// The top level sorts by key: b and the unnumbered c tie at 0 and keep creation order, then a at
// 1, then orphan at 2. The orphan's parent id matches no loaded item, so it is listed at the top
// by its own key instead of being lost.
TEST_F(TaskTreeTest, BuildSortsStablyKeepsOrphansAtTheTopAndChoosesTheFirstOpenLeaf)
{
    // Equal keys keep their creation order; an unnumbered item sorts as 0.
    addItem(QStringLiteral("a"), {}, 1);
    addItem(QStringLiteral("b"), {}, 0, true);
    addItem(QStringLiteral("b1"), QStringLiteral("b"), 0);
    addItem(QStringLiteral("c"));
    addItem(QStringLiteral("orphan"), QStringLiteral("missing"), 2);
    addItem(QStringLiteral("a2"), QStringLiteral("a"), 5);
    addItem(QStringLiteral("a1"), QStringLiteral("a"), 5);
    load();
    EXPECT_EQ(tree(), QStringLiteral("b(b1) c a(a2 a1) orphan"));
    // The first open leaf in pre-order, below a completed item: b1. Its ancestors opened.
    ASSERT_TRUE(controller->selectedNode);
    // The choice looks at an item's own flag: b1 is stored open, so it is picked although its
    // parent b is ticked and the progress below counts b1 as done.
    EXPECT_EQ(nameOf(controller->selectedNode->uuid()), QStringLiteral("b1"));
    EXPECT_EQ(visible(), QStringLiteral("b b1 c a orphan"));
    // 2 of 7 are b, which is ticked, and b1, which counts as done through b.
    EXPECT_EQ(controller->progressText, QStringLiteral("(2/7)"));
    EXPECT_EQ(node(QStringLiteral("a"))->progressText(), QStringLiteral("(0/2)"));

    // A reload keeps the selection and the expansion.
    controller->toggleExpand(node(QStringLiteral("a")));
    // b was opened by the load and a by hand just now. Both must still be open afterwards, so a2
    // and a1 appear among the rows.
    finishWithin(controller->refresh());
    EXPECT_EQ(visible(), QStringLiteral("b b1 c a a2 a1 orphan"));
    EXPECT_EQ(nameOf(controller->currentSelection()->uuid()), QStringLiteral("b1"));
}

TEST_F(TaskTreeTest, AnEmptyTaskHasNoSelectionProgressOrDialog)
{
    load();
    EXPECT_TRUE(controller->rootNodes.isEmpty());
    EXPECT_FALSE(controller->selectedNode);
    // With no items the text is empty rather than a count of zero.
    EXPECT_EQ(controller->progressText, QString());
}

// Enter adds a sibling right after the selection, Tab adds a child of it, and both select the new
// item, so the next call continues from there. createTaskNode() takes its parent as an argument
// instead.
TEST_F(TaskTreeTest, EnterTabAndDialogStoreTheDisplayedPositions)
{
    addItem(QStringLiteral("a"));
    addItem(QStringLiteral("b"));
    addItem(QStringLiteral("c"));
    load();
    // Nothing numbered yet; a is chosen. Enter puts x right after it.
    finishWithin(controller->createTaskNodeFromInput(QStringLiteral("  x  ")));
    EXPECT_EQ(tree(), QStringLiteral("a x b c"));
    // The insert numbers the whole level, not just x. Had only x been given 1, the unnumbered b
    // and c would still sort as 0 and come out before it.
    EXPECT_EQ(stored(), QStringLiteral("a<-:0 b<-:2 c<-:3 x<-:1"));
    EXPECT_EQ(controller->selectedNode->taskNode->name, QStringLiteral("x"));
    // A second Enter goes after the new one, also after a reload.
    finishWithin(controller->refresh());
    finishWithin(controller->createTaskNodeFromInput(QStringLiteral("y")));
    EXPECT_EQ(tree(), QStringLiteral("a x y b c"));

    // Tab makes a child of the selection and opens it.
    controller->setSelectedNode(node(QStringLiteral("b")));
    finishWithin(controller->createTaskNodeAsChild(QStringLiteral("b1")));
    finishWithin(controller->createTaskNodeFromInput(QStringLiteral("b2")));
    EXPECT_EQ(tree(), QStringLiteral("a x y b(b1 b2) c"));
    EXPECT_EQ(visible(), QStringLiteral("a x y b b1 b2 c"));
    // Each level counts from 0 on its own: y pushed b to 3 and c to 4, while b1 and b2 are 0 and 1
    // under b.
    EXPECT_EQ(stored(), QStringLiteral("a<-:0 b1<b:0 b2<b:1 b<-:3 c<-:4 x<-:1 y<-:2"));

    // The dialog's item is stored with its place: after its siblings.
    finishWithin(controller->createTaskNode(node(QStringLiteral("b")), QString()));
    // An empty name is accepted here, unlike in the two input calls below. It shows as the bare
    // space before the closing bracket, and in stored() as the entry that starts with <.
    EXPECT_EQ(tree(), QStringLiteral("a x y b(b1 b2 ) c"));
    EXPECT_EQ(stored(), QStringLiteral("<b:2 a<-:0 b1<b:0 b2<b:1 b<-:3 c<-:4 x<-:1 y<-:2"));
    EXPECT_EQ(controller->inputText(), QString());

    // Blank input adds nothing.
    finishWithin(controller->createTaskNodeFromInput(QStringLiteral("   ")));
    finishWithin(controller->createTaskNodeAsChild(QString()));
    // Five items at the top and three under b; the two blank inputs left no row behind.
    EXPECT_EQ(base::test::wait(service().queryTaskNodeListByTaskId(kTask)).size(), 8);
}

TEST_F(TaskTreeTest, EnterAndTabWithoutSelection)
{
    load();
    finishWithin(controller->createTaskNodeFromInput(QStringLiteral("first")));
    EXPECT_EQ(stored(), QStringLiteral("first<-:0"));
    EXPECT_EQ(controller->selectedNode->taskNode->name, QStringLiteral("first"));
    // A selection that left the tree counts as none.
    controller->selectedNode = std::make_shared<TaskTreeNode>(std::make_shared<cloud_client::ZoltTaskNode>());
    // The stand-alone node is not in rootNodes, so there is no parent to add to and Tab falls back
    // to the top level, where second follows first at 1.
    finishWithin(controller->createTaskNodeAsChild(QStringLiteral("second")));
    EXPECT_EQ(tree(), QStringLiteral("first second"));
    EXPECT_EQ(stored(), QStringLiteral("first<-:0 second<-:1"));
}

// moveUp() and moveDown() take a position among the visible rows, not an index among siblings, so
// the same number can mean another item once something is expanded or collapsed.
TEST_F(TaskTreeTest, MoveUpAndDownTradeKeysWithTheSibling)
{
    addItem(QStringLiteral("a"), {}, 0);
    addItem(QStringLiteral("b"), {}, 1);
    addItem(QStringLiteral("b1"), QStringLiteral("b"), 0);
    addItem(QStringLiteral("c"), {}, 2);
    addItem(QStringLiteral("u"), {}, std::nullopt);
    addItem(QStringLiteral("v"), {}, std::nullopt);
    load();
    controller->toggleExpand(node(QStringLiteral("b")));
    ASSERT_EQ(visible(), QStringLiteral("a u v b b1 c"));
    // u and v were never numbered (both 0): their siblings take their shown
    // places first, so the two still trade.
    finishWithin(controller->moveDown(1));
    EXPECT_EQ(visible(), QStringLiteral("a v u b b1 c"));
    // The shown places a 0, u 1, v 2, b 3, c 4 are given out first, then u and v trade 1 and 2.
    // Trading their old keys, both 0, would have changed nothing.
    EXPECT_EQ(stored(), QStringLiteral("a<-:0 b1<b:0 b<-:3 c<-:4 u<-:2 v<-:1"));
    // Only a sibling neighbour: not the first row, not a child below, not past an expanded sibling.
    const struct
    {
        int position;
        bool up, down;
    } table[] = {{0, false, true}, {3, true, false}, {4, false, false}, {5, false, false}, {6, false, false}};
    // The rows are now a v u b b1 c. b at 3 can pass u above it, but the row below is its own
    // child; c at 5 has b1 above it; 6 lies past the last row and must simply give false.
    for (const auto &row : table) {
        EXPECT_EQ(controller->canMoveUp(row.position), row.up) << row.position;
        EXPECT_EQ(controller->canMoveDown(row.position), row.down) << row.position;
    }
    // c may not move up here, and calling moveUp() without asking canMoveUp() first must leave the
    // tree alone.
    finishWithin(controller->moveUp(5));
    EXPECT_EQ(visible(), QStringLiteral("a v u b b1 c"));
    controller->toggleExpand(node(QStringLiteral("b")));
    // With b collapsed, c stands at 4 directly below it, so the two trade keys 4 and 3. b1 keeps
    // 0, since its key only counts under b.
    finishWithin(controller->moveUp(4));
    EXPECT_EQ(visible(), QStringLiteral("a v u c b"));
    EXPECT_EQ(stored(), QStringLiteral("a<-:0 b1<b:0 b<-:4 c<-:3 u<-:2 v<-:1"));
}

// In moveTaskNodeByDrag() the first argument is the row dropped on and the second is the item that
// moves: the first call puts a inside c, not c inside a.
TEST_F(TaskTreeTest, DragMovesRenumbersAndRefusesItsOwnSubtree)
{
    addItem(QStringLiteral("a"), {}, 0);
    addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
    addItem(QStringLiteral("b"), {}, 1);
    addItem(QStringLiteral("c"), {}, 2);
    load();
    finishWithin(
        controller->moveTaskNodeByDrag(node(QStringLiteral("c")), node(QStringLiteral("a")), DragPosition::center));
    EXPECT_EQ(tree(), QStringLiteral("b c(a(a1))"));
    EXPECT_FALSE(node(QStringLiteral("c"))->isExpanded);
    // Both levels are renumbered: without a, b and c close up from 1 and 2 to 0 and 1, and a
    // starts at 0 under c.
    EXPECT_EQ(stored(), QStringLiteral("a1<a:0 a<c:0 b<-:0 c<-:1"));
    // a1 lies under a, which lies under c, so this would put c inside its own subtree and cut the
    // branch off from the top level. The move is refused.
    finishWithin(
        controller->moveTaskNodeByDrag(node(QStringLiteral("a1")), node(QStringLiteral("c")), DragPosition::top));
    EXPECT_EQ(tree(), QStringLiteral("b c(a(a1))"));
    // Dropping above b also means taking b's parent, so a1 leaves a and becomes a top-level item.
    finishWithin(
        controller->moveTaskNodeByDrag(node(QStringLiteral("b")), node(QStringLiteral("a1")), DragPosition::top));
    EXPECT_EQ(tree(), QStringLiteral("a1 b c(a)"));
    finishWithin(
        controller->moveTaskNodeByDrag(node(QStringLiteral("b")), node(QStringLiteral("a1")), DragPosition::none));
    // A drop with DragPosition::none writes nothing; these are still the keys from the move before
    // it.
    EXPECT_EQ(stored(), QStringLiteral("a1<-:0 a<c:0 b<-:1 c<-:2"));
}

TEST_F(TaskTreeTest, AnOlderLoadNeverReplacesANewerTree)
{
    addItem(QStringLiteral("a"), {}, 0);
    load();
    const QString before = tree();
    addItem(QStringLiteral("late"), {}, 1);
    // The database's one thread is held, so the load's read waits behind it.
    const QString path = base::test::wait(SpaceUtil::getDatabasePath(spaceId));
    const auto database = base::test::wait(local_store::LocalDatabase::getInstance(path));
    // It starts with no permits, so acquire() in the job blocks the database thread until
    // release() is called below.
    QSemaphore held;
    bool released = false;
    // A QCoro task runs at once up to its first suspension, so this job is queued before refresh()
    // is called. That order is what makes the read wait.
    auto holding = [&]() -> QCoro::Task<void> {
        auto job = [&held](SQLite::Database &) {
            held.acquire();
            return 0;
        };
        co_await database->run(std::move(job));
        released = true;
    }();
    bool done = false;
    auto pending = [&]() -> QCoro::Task<void> {
        co_await controller->refresh();
        done = true;
    }();
    ASSERT_FALSE(done);
    // A rebuild from memory starts after the load did; the load's answer is dropped.
    controller->buildNodeTree(controller->taskNodes);
    held.release();
    // Both coroutines use locals of this test, so the test waits for the two of them and not only
    // for the refresh.
    ASSERT_TRUE(waitUntil([&] { return done && released; }, 5000));
    // late is already stored at this point, so a tree without it shows that the held load's answer
    // was not used.
    EXPECT_EQ(tree(), before);
    finishWithin(controller->refresh());
    EXPECT_TRUE(tree().contains(QStringLiteral("late")));
}

TEST_F(TaskTreeTest, ASyncEventReloadsHalfASecondLater)
{
    addItem(QStringLiteral("a"), {}, 0);
    load();
    controller->onInit(nullptr, nullptr);
    // This only stores the item. The controller is not told, so synced can reach the tree only
    // through the reload that the event brings.
    addItem(QStringLiteral("synced"), {}, 1);
    finishWithin(SyncStateNotifier::getInstance(spaceId).notifyCompleted(1, 1));
    // 250 ms lies inside the delay, so the old tree must still stand. The wait after it is
    // generous because a timer may fire late on a busy machine.
    pump(250);
    EXPECT_EQ(tree(), QStringLiteral("a"));
    EXPECT_TRUE(waitUntil([&] { return tree() == QStringLiteral("a synced"); }, 3000)) << tree().toStdString();
}

TEST_F(TaskTreeTest, DeletingASubtreeClosesItsConnectedTerminals)
{
    TerminalController::setShellForTesting(QStringLiteral("/bin/sh"));
    addItem(QStringLiteral("a"), {}, 0);
    addItem(QStringLiteral("a1"), QStringLiteral("a"), 0);
    addItem(QStringLiteral("a11"), QStringLiteral("a1"), 0);
    addItem(QStringLiteral("b"), {}, 1);
    load();
    // a itself gets no terminal and a11 lies two levels below it, so the delete has to reach the
    // whole subtree and not just the direct children.
    for (const char *name : {"a1", "a11", "b"})
        TerminalController::instance(idOf(QString::fromLatin1(name))).connect(home.path());
    // The pty appears some time after connect(). Deleting sooner would leave nothing to close, and
    // the checks on pty below would pass without proving anything.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (const char *name : {"a1", "a11", "b"})
            if (!TerminalController::instance(idOf(QString::fromLatin1(name))).pty)
                return false;
        return true;
        },
        5000));
    finishWithin(controller->deleteNode(node(QStringLiteral("a"))));
    EXPECT_EQ(tree(), QStringLiteral("b"));
    for (const char *name : {"a1", "a11"}) {
        auto &t = TerminalController::instance(idOf(QString::fromLatin1(name)));
        EXPECT_FALSE(t.isConnected) << name;
        EXPECT_FALSE(t.pty) << name;
        EXPECT_EQ(TerminalLinkStateManager::instance().getStatus(t.terminalId), TerminalLinkStatus::disconnected);
    }
    EXPECT_TRUE(TerminalController::instance(idOf(QStringLiteral("b"))).isConnected);
    // b keeps its 1: a delete does not close the gap in the order keys, as a drag does.
    EXPECT_EQ(stored(), QStringLiteral("b<-:1"));
    // The terminal controllers and the shell setting are shared by the whole process, so they are
    // put back for the tests that follow.
    TerminalController::resetForTesting();
    TerminalController::setShellForTesting(std::nullopt);
}

TEST_P(TaskTreeDialogTest, TickingTheLastOpenItemOffersToCompleteTheTask)
{
    addItem(QStringLiteral("a"), {}, 0, true);
    addItem(QStringLiteral("b"), {}, 1);
    addItem(QStringLiteral("b1"), QStringLiteral("b"), 0);
    open();
    // b1 counts as done once b is: ticking b completes everything.
    content::startDetached(controller->changeTaskCompleted(node(QStringLiteral("b"))), QStringLiteral("tick"));
    // The tick is still running here. It goes on only once the dialog has its answer, so waiting
    // for its end before the click would never finish.
    auto *dialog = shownDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(named(dialog, task_node_text::kCompleteMessage));
    snap(dialog->dialog(), QStringLiteral("task_complete_dialog"));
    auto *confirm = named<QPushButton>(dialog, task_node_text::kConfirm);
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(waitUntil([&] { return storedTask()->isCompleted; }, 5000));
    idle();
    EXPECT_EQ(controller->progressText, QStringLiteral("(3/3)"));
    const auto records = base::test::wait(service().queryTaskNodeRecordList(kTask));
    // One tick makes one record, for b alone, although b1 now counts as done too.
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].eventType, C::kCompletedEvent);
    EXPECT_EQ(records[0].taskNodeId, idOf(QStringLiteral("b")));

    // Reopening and ticking again on a completed task asks nothing.
    finishWithin(controller->changeTaskCompleted(node(QStringLiteral("b"))));
    finishWithin(controller->changeTaskCompleted(node(QStringLiteral("b"))));
    // Allows 300 ms for a dialog that must not come.
    EXPECT_FALSE(shownDialog(300));
}

TEST_P(TaskTreeDialogTest, CompletingATimedTaskAsksAboutItsTimer)
{
    // Cancelling leaves the task open and the timer running. The other two answers complete the
    // task, and only stopping the timer turns it off and writes a record.
    const struct
    {
        QString button;
        bool completed, running, stopRecord;
    } cases[] = {
        {task_node_text::kCancel, false, true, false},
        {task_node_text::kStopTimer, true, false, true},
        {task_node_text::kKeepTiming, true, true, false},
    };
    addItem(QStringLiteral("a"), {}, 0);
    open();
    for (const auto &c : cases) {
        // A running timer is made by writing its two config values. They are written anew in each
        // pass because kStopTimer leaves the timer off for the case after it.
        auto &config = ConfigServiceImpl::instance();
        config.writeConfig(ZoltTaskTimerController::kTaskIdKey, kTask);
        config.writeConfig(ZoltTaskTimerController::kRunningKey, true);
        // The controller's copy and the stored task are both reopened, since an earlier case may
        // have completed them.
        controller->task->isCompleted = false;
        base::test::wait(service().updateTaskStatus(*controller->task));
        bool finished = false;
        // The lambda captures nothing and gets its pointers as parameters, which a coroutine
        // copies into its own frame. They stay valid there after the lambda object is gone.
        content::startDetached(
            [](TaskNodeListController *c, bool *f) -> QCoro::Task<void> {
                co_await c->setTaskCompleted(true);
                *f = true;
            }(controller, &finished),
            QStringLiteral("complete"));
        auto *dialog = shownDialog();
        ASSERT_TRUE(dialog) << c.button.toStdString();
        if (c.button == task_node_text::kStopTimer)
            snap(dialog->dialog(), QStringLiteral("stop_timer_dialog"));
        auto *button = named<QPushButton>(dialog, c.button);
        ASSERT_TRUE(button) << c.button.toStdString();
        button->click();
        // The coroutine writes through f into this pass's finished, so the loop body must not end
        // before it does.
        ASSERT_TRUE(waitUntil([&] { return finished; }, 5000));
        EXPECT_EQ(storedTask()->isCompleted, c.completed) << c.button.toStdString();
        EXPECT_EQ(config.readValue(ZoltTaskTimerController::kRunningKey).toBool(), c.running) << c.button.toStdString();
        const auto records = base::test::wait(service().queryTaskNodeRecordList(kTask));
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [](const auto &r) { return r.eventType == C::kStopTimerEvent; }),
                  c.stopRecord ? 1 : 0)
            << c.button.toStdString();
        // The cases share one task, and kKeepTiming comes next and expects to count 0 such
        // records, so this one is taken out again.
        if (c.stopRecord)
            base::test::wait(service().deleteTaskNodeRecord(records[0].uuid.toString()));
    }
}

// Only the TEST_P tests run twice, with light or dark at the end of their names; the TEST_F tests
// above run once.
INSTANTIATE_TEST_SUITE_P(Themes, TaskTreeDialogTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
