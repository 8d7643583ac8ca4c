/*
 * Checks how the message tab loads records from the agent and opens them as tabs of its detail
 * panel. Opening starts at the MessageTabController, which reads through the proxy of the selected
 * session's chat and then adds or reactivates a tab, so a session has to be selected first. The
 * list panels return something that can be waited on, while the detail tabs appear some time after
 * the call and are awaited by their id. The later tests make reads fail or hold one back while the
 * controller is destroyed.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/ai/employee/detail_panel/detail_agent_script.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/widgets/ai/chat_cards/summary_items.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

// The message tab over employee emp-1's scripted agent: the selected
// session's chat carries the agent's proxy, as a loaded chat does.
class MessageTabLoads : public WorkPopupsTest
{
protected:
    void SetUp() override
    {
        WorkPopupsTest::SetUp();
        scriptDetailAgent(agent);
        tab = std::make_unique<MessageTabController>(&device, timers.get());
        // The factory has to be set before selectSession below, because it makes the chat for the
        // selected session and gives it the proxy the loads read through.
        tab->setChatFactory([this](const QString &employeeId, const QString &sessionId) {
            auto *chat = new ChatViewController(employeeId, sessionId, &device, timers.get(), tab.get());
            chat->agentProxy = cached.get();
            return chat;
        });
        // The session is put straight into the list, so that selecting emp-1 has an entry to find.
        tab->sessionListController()->sessions
            << ChatSession(QStringLiteral("emp-1"), QStringLiteral("space"), QStringLiteral("小助手"), {}, std::nullopt,
                           std::nullopt, false, false, Json{{"employeeId", "emp-1"}});
        tab->selectSession(QStringLiteral("emp-1"));
    }
    void TearDown() override
    {
        // The controller and its chat use the device, timers and proxy of the base fixture, so
        // they have to go before the base tears those down. When a test has already reset the
        // pointer, this does nothing.
        tab.reset();
        WorkPopupsTest::TearDown();
    }

    DetailPanelController &panel() { return *tab->detailPanelController(); }
    // The ids in tab order, so one comparison checks both which tabs exist and where they stand.
    QStringList tabIds()
    {
        QStringList out;
        for (const DetailTab &t : panel().tabs)
            out << t.id();
        return out;
    }

    // Held by a smart pointer so that a test can end the controller's life while a load is still
    // running.
    std::unique_ptr<MessageTabController> tab;
};

TEST_F(MessageTabLoads, TheListPanelsOpenOnceAndReloadWhenOpenedAgain)
{
    ASSERT_EQ(panel().employeeId, QStringLiteral("emp-1"));
    finishWithin(tab->openTodoPanel());
    EXPECT_EQ(tabIds(), QStringList{QStringLiteral("todo_list")});
    EXPECT_EQ(tab->chatSplit()->size, MessageTabController::kDetailPanelMinWidth) << "the pane opens";
    EXPECT_TRUE(panel().isVisible);
    // As its shown view would, the tab makes its list controller.
    TodoListController *list = panel().activeTodoListController();
    // Kept for the comparison after reopening, which has to find the very same controller.
    ASSERT_TRUE(list);

    finishWithin(tab->openSpecPanel());
    EXPECT_EQ(tabIds(), (QStringList{QStringLiteral("todo_list"), QStringLiteral("spec_list")}));
    ASSERT_TRUE(panel().activeTab());
    const auto *specs = panel().activeTab()->dataAs<QList<SpecItemData>>();
    ASSERT_TRUE(specs);
    QStringList specIds;
    for (const SpecItemData &s : *specs)
        specIds << s.id;
    EXPECT_EQ(specIds, (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")}))
        << "the active specs, then the completed ones";

    // Opened again: the same tabs, activated, and read afresh.
    const int reads = agent.count(QStringLiteral("agentGetActiveSpecs"));
    finishWithin(tab->openTodoPanel());
    EXPECT_EQ(panel().activeIndex, 0);
    // The same pointer means the tab was activated again and not closed and rebuilt.
    EXPECT_EQ(panel().activeTodoListController(), list) << "the same tab and controller";
    EXPECT_TRUE(waitUntil([&] { return list->data.has_value(); }, 10'000)) << "the list reloads";
    EXPECT_EQ(list->data->topics.size(), 2);
    finishWithin(tab->openSpecPanel());
    EXPECT_EQ(tabIds().size(), 2);
    EXPECT_EQ(panel().activeIndex, 1);
    // The count was taken before the panels were opened again, so a higher one proves a new read
    // and not a reuse of the first result.
    EXPECT_GT(agent.count(QStringLiteral("agentGetActiveSpecs")), reads);
}

TEST_F(MessageTabLoads, DetailTabsOpenWithTheAgentsRecordOrTheSummaryWhenItHasNone)
{
    // The summary carries an outdated title on purpose, so the title of the tab tells which of the
    // two sources was used.
    tab->openTodoDetail(TodoSummaryItem{QStringLiteral("t1"), QStringLiteral("旧标题"), QString(), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return tabIds().contains(QStringLiteral("todo_t1")); }, 10'000));
    const auto *todo = panel().activeTab()->dataAs<TodoDetailData>();
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->topic.title, QStringLiteral("整理周报")) << "the agent's record wins";
    EXPECT_EQ(todo->topic.status, QStringLiteral("in_progress"));
    EXPECT_EQ(todo->items.size(), 3);

    // The agent has no topic with this id, so the title can only come from the summary.
    tab->openTodoDetail(
        TodoSummaryItem{QStringLiteral("gone"), QStringLiteral("已删除的主题"), QString(), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return tabIds().contains(QStringLiteral("todo_gone")); }, 10'000));
    EXPECT_EQ(panel().activeTab()->title(), QStringLiteral("已删除的主题")) << "unknown to the agent: the summary";

    // The summary has no content and no priority, so the values checked below must have come from
    // the agent's record.
    tab->openSpecDetail(SpecSummaryItem{QStringLiteral("s1"), QStringLiteral("旧"), QString(), QString()});
    ASSERT_TRUE(waitUntil([&] { return tabIds().contains(QStringLiteral("spec_s1")); }, 10'000));
    const auto *spec = panel().activeTab()->dataAs<SpecItemData>();
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->title, QStringLiteral("登录流程"));
    EXPECT_TRUE(spec->content.contains(QStringLiteral("用户用邮箱登录")));
    EXPECT_EQ(spec->priority, QStringLiteral("high"));
}

TEST_F(MessageTabLoads, FailedReadsOpenWithoutItemsOrNotAtAll)
{
    // Only the read of the items fails. The topic itself can still be read, so its tab opens with
    // an empty list.
    agent.failures[QStringLiteral("agentGetTaskItemsByTopic")] = QStringLiteral("设备离线");
    tab->openTodoDetail(TodoSummaryItem{QStringLiteral("t1"), QStringLiteral("整理周报"), QString(), std::nullopt});
    ASSERT_TRUE(waitUntil([&] { return tabIds().contains(QStringLiteral("todo_t1")); }, 10'000));
    EXPECT_TRUE(panel().activeTab()->dataAs<TodoDetailData>()->items.isEmpty()) << "the tab opens, without items";

    agent.failures[QStringLiteral("agentGetActiveSpecs")] = QStringLiteral("设备离线");
    tab->openSpecDetail(SpecSummaryItem{QStringLiteral("s1"), QStringLiteral("登录流程"), QString(), QString()});
    // Waiting for the call shows that the read was really tried. The short wait after it gives a
    // wrongly opened tab time to appear.
    EXPECT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentGetActiveSpecs")) >= 1; }, 10'000));
    waitUntil([] { return false; }, 50);
    EXPECT_FALSE(tabIds().contains(QStringLiteral("spec_s1"))) << "nothing to show: no tab";
    finishWithin(tab->openSpecPanel());
    EXPECT_FALSE(tabIds().contains(QStringLiteral("spec_list"))) << "a failed first read opens no list";
}

TEST_F(MessageTabLoads, ALoadOutlivedByItsTabControllerEndsQuietly)
{
    // The gate is closed before the load starts, so the load stays suspended at this call until
    // the gate opens.
    agent.gatedMethod = QStringLiteral("agentGetPendingTopics");
    agent.gate.closed = true;
    tab->openTodoDetail(TodoSummaryItem{QStringLiteral("t1"), QStringLiteral("整理周报"), QString(), std::nullopt});
    // The call has to have arrived before the controller is destroyed. Otherwise the load might
    // not yet be under way.
    ASSERT_TRUE(waitUntil([&] { return agent.count(QStringLiteral("agentGetPendingTopics")) == 1; }, 10'000));
    tab.reset();
    // Opened only after the reset, so the load resumes when its controller no longer exists.
    agent.gate.open();
    // Gives the resumed load time to run to its end inside this test, where a use of the destroyed
    // controller could show.
    waitUntil([] { return false; }, 100);
    SUCCEED() << "no crash after the controller went";
}

} // namespace
