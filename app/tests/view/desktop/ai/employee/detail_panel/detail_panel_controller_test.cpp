/*
 * Checks the detail panel's tabs and the controllers behind them, first on a bare panel and then
 * against a scripted agent. An edit changes the controller's data at once and sends a call to the
 * agent; the fixture makes the edit calls fail, so the tests can see that the local change stays.
 * Agent events then trigger reloads, which replace the local state with the agent's answers. The
 * last test counts the console lines those events write.
 */
#include "app/service/ai/ai_trace_log.h"
#include "app/tests/support/scoped_debug_lines.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/spec_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "base/console.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

SpecItemData spec(const QString &id, const QString &status = QStringLiteral("not_started"))
{
    SpecItemData s;
    s.id = id;
    s.title = QStringLiteral("规格 ") + id;
    s.status = status;
    return s;
}

TodoTopicData topic(const QString &id)
{
    TodoTopicData t;
    t.id = id;
    t.title = QStringLiteral("主题 ") + id;
    return t;
}

// The topic id is fixed to t1, even where a test files the item under another topic.
TodoItemData item(const QString &id, const QString &status = QStringLiteral("not_started"))
{
    TodoItemData i;
    i.id = id;
    i.title = QStringLiteral("任务 ") + id;
    i.status = status;
    i.topicId = QStringLiteral("t1");
    return i;
}

// Keeps the tabs' order, so one comparison checks both which tabs are left and how they are
// arranged.
QStringList ids(const QList<DetailTab> &tabs)
{
    QStringList out;
    for (const DetailTab &t : tabs)
        out << t.id();
    return out;
}

// A list tab has a fixed id, while a detail tab's id is a prefix plus the record's own id, such as
// spec_a. Opening the same record twice therefore gives the same tab id, which the reopening test
// relies on.
TEST(DetailTabs, NamedConstructorsGiveIdsTitlesAndIcons)
{
    const DetailTab list = DetailTab::fromTodoList();
    EXPECT_EQ(list.id(), QStringLiteral("todo_list"));
    EXPECT_EQ(list.title(), QStringLiteral("待办任务"));
    EXPECT_EQ(list.icon(), QStringLiteral("checklist_rtl"));
    EXPECT_TRUE(list.dataAs<TodoListData>());
    const DetailTab todo = DetailTab::fromTodoTopicWithTasks(topic("t1"), {item("i1")});
    EXPECT_EQ(todo.id(), QStringLiteral("todo_t1"));
    EXPECT_EQ(todo.title(), QStringLiteral("主题 t1"));
    EXPECT_EQ(todo.dataAs<TodoDetailData>()->items.size(), 1);
    const DetailTab specs = DetailTab::fromSpecList({spec("a")});
    EXPECT_EQ(specs.id(), QStringLiteral("spec_list"));
    EXPECT_EQ(specs.title(), QStringLiteral("规格说明"));
    EXPECT_EQ(specs.icon(), QStringLiteral("description"));
    const DetailTab one = DetailTab::fromSpec(spec("a"));
    EXPECT_EQ(one.id(), QStringLiteral("spec_a"));
    EXPECT_EQ(one.type(), DetailTabType::specDetail);
}

// One close on a panel holding specs a, b and c: the active index before it, the index to close,
// and the active index and tab ids expected after it.
struct CloseRow
{
    int active;
    int close;
    int wantActive;
    const char *wantTabs;
};

TEST(DetailTabs, CloseKeepsTheRightTabActiveAndIgnoresBadIndexes)
{
    const CloseRow rows[] = {
        {2, 2, 1, "spec_a,spec_b"},         // closing the active last tab activates its left neighbour
        {1, 0, 0, "spec_b,spec_c"},         // closing before the active one keeps it active
        {1, 1, 1, "spec_a,spec_c"},         // closing the active one activates its right neighbour
        {0, 2, 0, "spec_a,spec_b"},         // closing after it changes nothing
        {1, 3, 1, "spec_a,spec_b,spec_c"},  // out of range
        {1, -1, 1, "spec_a,spec_b,spec_c"}, // out of range
    };
    for (const CloseRow &row : rows) {
        DetailPanelController panel;
        for (const char *id : {"a", "b", "c"})
            panel.openTab(DetailTab::fromSpec(spec(QString::fromLatin1(id))));
        // Opening tabs moves the active index too, so it is set explicitly once all three exist.
        panel.switchTab(row.active);
        // The counter is connected after the setup, so it sees only what closeTab emits.
        int updates = 0;
        QObject::connect(&panel, &DetailPanelController::changed, [&] { ++updates; });
        panel.closeTab(row.close);
        // Closing index 0 while b is active at 1 shifts b down, so the index must drop to 0 to
        // stay on b. Closing b itself leaves the index at 1, where c now sits; closing c at 2
        // leaves no such index, so it falls back to 1.
        EXPECT_EQ(panel.activeIndex, row.wantActive) << row.active << " close " << row.close;
        EXPECT_EQ(ids(panel.tabs).join(u','), QLatin1String(row.wantTabs));
        EXPECT_EQ(updates, (row.close >= 0 && row.close < 3) ? 1 : 0) << "bad indexes do not update";
        EXPECT_TRUE(panel.isVisible);
    }
    // Closing the last remaining tab also hides the panel, and the active index becomes -1, for
    // which activeTab gives null.
    DetailPanelController panel;
    panel.openTab(DetailTab::fromTodoList());
    panel.closeTab(0);
    EXPECT_EQ(panel.activeIndex, -1);
    EXPECT_FALSE(panel.isVisible);
    EXPECT_EQ(panel.activeTab(), nullptr);
}

TEST(DetailTabs, ReopeningActivatesAndKeepsDataAndControllerUntilClosed)
{
    DetailPanelController panel;
    panel.openTab(DetailTab::fromSpec(spec("a")));
    SpecDetailController *first = panel.activeSpecDetailController();
    ASSERT_TRUE(first);
    panel.openTab(DetailTab::fromTodoList());
    EXPECT_EQ(panel.activeSpecDetailController(), nullptr) << "the active tab is of another kind";
    // The same id with a different status: the existing tab is activated and the new data is
    // dropped, so the status stays not_started.
    panel.openTab(DetailTab::fromSpec(spec("a", QStringLiteral("completed"))));
    EXPECT_EQ(panel.tabs.size(), 2);
    EXPECT_EQ(panel.activeIndex, 0);
    EXPECT_EQ(panel.tabs[0].dataAs<SpecItemData>()->status, QStringLiteral("not_started")) << "old data stays";
    EXPECT_EQ(panel.activeSpecDetailController(), first);

    // With two tabs the valid indexes are 0 and 1, so -1 and 2 lie just outside at either end;
    // both are ignored, as is the update of index 2 below.
    panel.switchTab(-1);
    panel.switchTab(2);
    EXPECT_EQ(panel.activeIndex, 0);
    panel.updateTabData(2, SpecItemData{});
    EXPECT_EQ(panel.tabs[0].dataAs<SpecItemData>()->id, QStringLiteral("a"));

    // A QPointer turns null when its object is destroyed, so the release can be checked without
    // touching a dead controller.
    QPointer<SpecDetailController> guard(first);
    panel.closeTab(0);
    EXPECT_TRUE(panel.specDetailControllers.isEmpty());
    // No event loop runs here, so pending deferred deletions are delivered by hand; an object
    // released with deleteLater would otherwise still be alive at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard) << "closing releases the controller";
    panel.openTab(DetailTab::fromSpec(spec("a")));
    EXPECT_NE(panel.activeSpecDetailController(), nullptr);
}

// Runs the panel against the scripted agent with the edit calls set to fail. The read calls are
// not among the failures, so reloads can still succeed.
class DetailPanelEdits : public WorkPopupsTest
{
protected:
    void SetUp() override
    {
        WorkPopupsTest::SetUp();
        for (const char *m : {"agentDeleteTaskItem", "agentUpdateTaskItemStatus", "agentDeleteTopic", "agentDeleteSpec",
                              "agentUpdateSpecStatus"})
            agent.failures[QString::fromLatin1(m)] = QStringLiteral("设备离线");
        panel.agentProxy = cached.get();
        panel.employeeId = QStringLiteral("emp-1");
    }
    // The condition is never true, so this spends the full 50 ms processing what is under way. It
    // lets calls reach the agent and come back, and gives an unwanted reaction time to show before
    // a check that nothing happened.
    void settle()
    {
        waitUntil([] { return false; }, 50);
    }

    // As a member of the derived fixture it is destroyed before the base fixture's members, among
    // them the proxy it points to.
    DetailPanelController panel;
};

TEST_F(DetailPanelEdits, FailedTaskEditsStayLocalAndTheStatusCycles)
{
    panel.openTab(DetailTab::fromTodoTopicWithTasks(topic("t1"), {item("i1"), item("i2"), item("i3")}));
    TodoDetailController *detail = panel.activeTodoDetailController();
    ASSERT_TRUE(detail);
    ASSERT_EQ(detail->items.size(), 3);

    // Removing i1 moves i2 to the front, so the toggles below all act on i2.
    detail->deleteTask(detail->items[0]);
    // The cycle: not started → in progress → paused → completed → not started.
    const QStringList cycle{"in_progress", "paused", "completed", "not_started"};
    // Four toggles bring i2 back to its starting status, and each sends its own call, hence the
    // count of 4 below.
    for (const QString &want : cycle) {
        detail->toggleTaskStatus(detail->items[0]);
        EXPECT_EQ(detail->items[0].status, want);
    }
    // The checks after this run once the failures have had time to arrive, so they would notice an
    // edit being rolled back.
    settle();
    EXPECT_EQ(agent.count(QStringLiteral("agentDeleteTaskItem")), 1);
    EXPECT_EQ(agent.count(QStringLiteral("agentUpdateTaskItemStatus")), 4);
    ASSERT_EQ(detail->items.size(), 2) << "the failed delete stays done on screen";
    EXPECT_EQ(detail->items[0].id, QStringLiteral("i2"));
    EXPECT_EQ(panel.tabs[0].dataAs<TodoDetailData>()->items.size(), 2) << "the tab's data follows";

    // The agent's event reloads its truth.
    agent.answers[QStringLiteral("agentGetCurrentTopics")] = [](const Json &) {
        // The answers are replaced before onInit and the event, so a load started by either one
        // already reads the new data.
        return Json{{"topics", Json::array({Json{{"id", "t1"}, {"title", "新标题"}, {"status", "in_progress"}}})}};
    };
    agent.answers[QStringLiteral("agentGetTaskItemsByTopic")] = [](const Json &) {
        // Item i9 has a number where the title should be text, which makes it the bad item.
        return Json{{"tasks", Json::array({Json{{"id", "i1"}, {"title", "a"}, {"status", "completed"}},
                                           Json{{"id", "i9"}, {"title", 3}}})}};
    };
    detail->onInit();
    emitEvent(agent::AgentEventType::todoTaskItemChanged, QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return detail->topic && detail->topic->title == QStringLiteral("新标题"); }, 5000));
    ASSERT_EQ(detail->items.size(), 1) << "the bad item is skipped, the rest kept";
    EXPECT_EQ(detail->items[0].id, QStringLiteral("i1"));
    // Only the kept item counts: 1 completed of 1 gives a progress of 1.0.
    EXPECT_EQ(detail->completedCount(), 1);
    EXPECT_DOUBLE_EQ(detail->progress(), 1.0);
}

TEST_F(DetailPanelEdits, DeletingATopicClosesItsTabAndTheCallStillGoesOut)
{
    panel.openTab(DetailTab::fromTodoList());
    panel.openTab(DetailTab::fromTodoTopicWithTasks(topic("t1"), {}));
    TodoDetailController *detail = panel.activeTodoDetailController();
    // Deleting the topic closes this controller's own tab, so the pointer must not be used after
    // this call. The request has to outlive the tab, as the call count at the end confirms.
    detail->deleteTopic();
    EXPECT_EQ(ids(panel.tabs), QStringList{"todo_list"});
    EXPECT_EQ(panel.activeIndex, 0);

    // A topic without an open tab: nothing closes.
    TodoListController *list = panel.activeTodoListController();
    // The second part maps a topic id to its items; t2 is known to the list but has no tab.
    list->data = TodoListData{{topic("t2")}, {{QStringLiteral("t2"), {item("i1")}}}};
    list->deleteTopic(topic("t2"));
    EXPECT_TRUE(list->data->topics.isEmpty());
    EXPECT_EQ(panel.tabs.size(), 1);
    settle();
    // One call came from the detail controller for t1 and one from the list controller for t2.
    EXPECT_EQ(agent.count(QStringLiteral("agentDeleteTopic")), 2);
}

TEST_F(DetailPanelEdits, SpecEditsChangeTheScreenAtOnce)
{
    // Built directly rather than through the panel, so its edits involve no tab.
    SpecListController list({}, cached.get(), QStringLiteral("emp-1"), {});
    list.specs = {spec("a", QStringLiteral("completed")), spec("b")};
    // A completed spec goes back to not_started, while the toggle of a not_started one further
    // down gives in_progress.
    list.toggleSpecStatus(list.specs[0]);
    EXPECT_EQ(list.specs[0].id, QStringLiteral("a")) << "same row";
    EXPECT_EQ(list.specs[0].status, QStringLiteral("not_started"));
    list.deleteSpec(list.specs[1]);
    EXPECT_EQ(list.specs.size(), 1);

    panel.openTab(DetailTab::fromSpec(spec("x")));
    SpecDetailController *detail = panel.activeSpecDetailController();
    detail->toggleStatus(*detail->spec);
    EXPECT_EQ(detail->spec->status, QStringLiteral("in_progress"));
    EXPECT_EQ(panel.tabs[0].dataAs<SpecItemData>()->status, QStringLiteral("not_started")) << "tab data kept";
    detail->deleteSpec(*detail->spec);
    EXPECT_TRUE(panel.tabs.isEmpty());
    settle();
    // Each count is one call from the list controller plus one from the detail controller.
    EXPECT_EQ(agent.count(QStringLiteral("agentUpdateSpecStatus")), 2);
    EXPECT_EQ(agent.count(QStringLiteral("agentDeleteSpec")), 2);

    // The reload: the agent's lists, one bad map left out.
    agent.answers[QStringLiteral("agentGetActiveSpecs")] = [](const Json &) {
        // Spec c has no title and is left out, so b from this list and a from the completed one
        // make the two specs awaited below.
        return Json{{"specs", Json::array({Json{{"id", "b"}, {"title", "乙"}}, Json{{"id", "c"}}})}};
    };
    agent.answers[QStringLiteral("agentGetCompletedSpecs")] = [](const Json &) {
        return Json{{"specs", Json::array({Json{{"id", "a"}, {"title", "甲"}, {"status", "completed"}}})}};
    };
    list.onInit();
    // The list holds one spec after the local delete, so a size of 2 can only come from the
    // reload. Active specs come before completed ones.
    ASSERT_TRUE(waitUntil([&] { return list.specs.size() == 2 && !list.isLoading; }, 5000));
    EXPECT_EQ(list.specs[0].id, QStringLiteral("b"));
    EXPECT_EQ(list.specs[1].status, QStringLiteral("completed"));
    // Another employee's event, or a todo event, does not reload.
    const int loads = agent.count(QStringLiteral("agentGetActiveSpecs"));
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-2"));
    emitEvent(agent::AgentEventType::todoTopicChanged, QStringLiteral("emp-1"));
    settle();
    EXPECT_EQ(agent.count(QStringLiteral("agentGetActiveSpecs")), loads);
    // The matching event shows that the list was listening all along, so the unchanged count above
    // means the other two events were filtered out.
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-1"));
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentGetActiveSpecs")) == loads + 1; }, 5000));
}

TEST_F(DetailPanelEdits, WithoutAProxyThePanelFetchesOneAndClearingEmptiesButKeepsItOpen)
{
    // Starts with no proxy: the toggle has to obtain one before its call can go out, and the panel
    // then keeps it for later use.
    panel.agentProxy = nullptr;
    panel.openTab(DetailTab::fromSpec(spec("x")));
    panel.activeSpecDetailController()->toggleStatus(spec("x"));
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentUpdateSpecStatus")) == 1; }, 5000));
    EXPECT_EQ(panel.agentProxy.data(), cached.get());

    panel.subscribeAgentEvents();
    EXPECT_TRUE(panel.isSubscribed());
    panel.openTab(DetailTab::fromTodoList());
    // Asking for the active controller creates it, so clearing has one to remove.
    panel.activeTodoListController();
    panel.clearAllControllers();
    EXPECT_TRUE(panel.tabs.isEmpty());
    EXPECT_TRUE(panel.todoListControllers.isEmpty());
    EXPECT_EQ(panel.activeIndex, -1);
    // Clearing differs from closing the last tab, which hides the panel; here it stays visible
    // with no tabs and no subscription.
    EXPECT_TRUE(panel.isVisible);
    EXPECT_FALSE(panel.isSubscribed());
}

} // namespace

// The panel and its lists hear every agent event of the space, another
// employee's stream deltas among them: they write no line for any of them
// unless the logging rule asks, and then they do.
TEST_F(DetailPanelEdits, AgentEventsWriteNoLineUnlessTheirCategoryIsOn)
{
    QStringList printed;
    base::setConsoleSinkForTesting([&printed](const QString &line) { printed << line; });
    panel.subscribeAgentEvents();
    panel.openTab(DetailTab::fromTodoList());
    // Each controller is initialised while its tab is active, because the panel hands out only the
    // active tab's controller.
    panel.activeTodoListController()->onInit();
    panel.openTab(DetailTab::fromSpecList({spec("a")}));
    panel.activeSpecListController()->onInit();
    panel.openTab(DetailTab::fromTodoTopicWithTasks(topic("t1"), {item("i1")}));
    panel.activeTodoDetailController()->onInit();
    // One round is 20 stream deltas of another employee plus two events of emp-1, followed by time
    // to handle them. The same round is used with the category off and on, so only the logging
    // rule differs.
    const auto hear = [&] {
        for (int i = 0; i < 20; ++i)
            emitEvent(agent::AgentEventType::streamDelta, QStringLiteral("emp-2"), Json{{"content", "字"}});
        emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-1"));
        emitEvent(agent::AgentEventType::todoTaskItemChanged, QStringLiteral("emp-1"));
        settle();
    };
    hear();
    EXPECT_TRUE(printed.isEmpty()) << printed.join(u'\n').toStdString();

    {
        // The category is on only within this block.
        ScopedDebugLines asked(lcAiEvents());
        hear();
    }
    // The bound is a minimum because several listeners may each write a line for the same event;
    // 20 deltas must give at least 20 lines.
    EXPECT_GE(printed.filter(QStringLiteral("事件过滤: event.employeeId=emp-2")).size(), 20);
    EXPECT_FALSE(printed.filter(QStringLiteral("收到 specChanged")).isEmpty());
}
