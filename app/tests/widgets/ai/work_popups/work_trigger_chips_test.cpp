/*
 * Drives the three trigger chips against the scripted agent and checks their badges. Each test
 * scripts the answers, builds a button for emp-1, and waits until its first load is over; it then
 * either emits agent events and compares call counts and badges, or saves a picture. Loads are
 * asynchronous, so a badge is read only after a wait, and the agent's call list shows whether an
 * event caused a load.
 */
#include "app/tests/support/timed_wait.h"
#include "app/tests/widgets/ai/work_popups/work_popups_fixture.h"
#include "app/tests/widgets/kit/kit_test_support.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"
#include "app/widgets/ai/work_popups/file_operations_trigger_button.h"
#include "app/widgets/ai/work_popups/spec_trigger_button.h"
#include "app/widgets/ai/work_popups/todo_trigger_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace tavrio;
using namespace tavrio::test;
using base::Json;

namespace {

Json topic(const char *id, const char *status = "in_progress")
{
    return Json{{"id", id}, {"title", std::string("主题 ") + id}, {"status", status}};
}

Json items(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(Json{{"id", "i" + std::to_string(i)}, {"title", "任务"}, {"status", "pending"}});
    return Json{{"tasks", list}};
}

class WorkChips : public WorkPopupsTest
{
protected:
    void answerTopics()
    {
        agent.answers[QStringLiteral("agentGetCurrentTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({topic("a"), topic("b"), topic("c")})}};
        };
        agent.answers[QStringLiteral("agentGetPendingTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({topic("d", "pending")})}};
        };
        agent.answers[QStringLiteral("agentGetCompletedTopics")] = [](const Json &) {
            return Json{{"topics", Json::array({topic("z", "completed")})}};
        };
        // a: 2 items, b: none, c: fails, d: 5.
        agent.answers[QStringLiteral("agentGetTaskItemsByTopic")] = [](const Json &params) {
            const std::string id = params.value("topicId", "");
            // One topic's failure must not spoil the total: c adds nothing, and the chip still
            // shows 2 + 0 + 5 = 7 from a, b and d.
            if (id == "c")
                throw std::runtime_error("读取失败");
            return items(id == "a" ? 2 : id == "d" ? 5 : 0);
        };
    }
    void answerSpecs(int active, int completed)
    {
        const auto specs = [](int n, const char *status) {
            Json list = Json::array();
            for (int i = 0; i < n; ++i)
                list.push_back(
                    Json{{"id", std::string(status) + std::to_string(i)}, {"title", "规格"}, {"status", status}});
            return list;
        };
        // Captures by value, including the `specs` helper, because the answer stays in the agent's
        // map and runs long after this function has returned. Calling answerSpecs again replaces
        // both answers, which is how a test changes the counts midway.
        agent.answers[QStringLiteral("agentGetActiveSpecs")] = [=](const Json &) {
            return Json{{"specs", specs(active, "in_progress")}};
        };
        agent.answers[QStringLiteral("agentGetCompletedSpecs")] = [=](const Json &) {
            return Json{{"specs", specs(completed, "completed")}};
        };
    }
};

TEST_F(WorkChips, TodoChipCountsItemsOfOpenTopicsAndReloadsOnItsTodoEventsOnly)
{
    answerTopics();
    int taps = 0;
    TodoTriggerButton button(QStringLiteral("emp-1"), [&] { ++taps; });
    // Waits for the badge as well as for the end of loading, since isLoading() alone does not tell
    // that the expected total has arrived.
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.chip()->badge() == QStringLiteral("7"); }, 5000))
        << button.chip()->badge().toStdString();
    EXPECT_FALSE(button.chip()->badgeHighlighted());
    QTest::mouseClick(button.chip(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // The tests below expect one call of this method per load, so the growth of its count is the
    // number of loads an event caused.
    const QString kCurrent = QStringLiteral("agentGetCurrentTopics");
    const struct
    {
        agent::AgentEventType type;
        const char *employee;
        bool reloads;
    } rows[] = {{agent::AgentEventType::todoTaskItemChanged, "emp-2", false},
                {agent::AgentEventType::agentStatusChanged, "emp-1", false},
                {agent::AgentEventType::todoTaskItemChanged, "emp-1", true},
                {agent::AgentEventType::todoTopicChanged, "emp-1", true}};
    // The first two rows differ from a reloading event in one point each: the right type for
    // another employee, then the right employee with an unrelated type. For these the wait ends at
    // once, as no load is running.
    for (const auto &r : rows) {
        const int before = agent.count(kCurrent);
        emitEvent(r.type, QString::fromLatin1(r.employee));
        waitUntil([&] { return !button.isLoading(); }, 5000);
        EXPECT_EQ(agent.count(kCurrent) - before, r.reloads ? 1 : 0) << r.employee;
    }

    // Two events in a row: the second lands during the first one's load.
    agent.gatedMethod = QStringLiteral("agentGetTaskItemsByTopic");
    // With the gate closed, the first event's load has fetched its topics and hangs on the task
    // items when the second event arrives. That event must start no load of its own, so the count
    // grows by 1, not 2. Opening the gate lets the held calls and the later ones through.
    agent.gate.closed = true;
    const int before = agent.count(kCurrent);
    emitEvent(agent::AgentEventType::todoTopicChanged, QStringLiteral("emp-1"));
    emitEvent(agent::AgentEventType::todoTopicChanged, QStringLiteral("emp-1"));
    agent.gate.open();
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
    EXPECT_EQ(agent.count(kCurrent) - before, 1);
}

TEST_F(WorkChips, SpecChipCountsActiveAndCompletedAndKeepsItsCountWhenALoadFails)
{
    answerSpecs(3, 2);
    SpecTriggerButton button(QStringLiteral("emp-1"), {});
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading() && button.chip()->badge() == QStringLiteral("5"); }, 5000));
    agent.failures[QStringLiteral("agentGetActiveSpecs")] = QStringLiteral("设备离线");
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-1"));
    ASSERT_TRUE(waitUntil([&] { return !button.isLoading(); }, 5000));
    // The completed specs could still be read, but a partial total of 2 would mislead, so a failed
    // load leaves the last full count, 3 + 2 = 5, in place.
    EXPECT_EQ(button.chip()->badge(), QStringLiteral("5"));
    agent.failures.clear();
    answerSpecs(0, 0);
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-2"));
    waitUntil([&] { return !button.isLoading(); }, 200);
    // The agent would now answer zero, so a badge still at 5 shows that the event of emp-2 was not
    // acted on. The emp-1 event after it brings the new count.
    EXPECT_EQ(button.chip()->badge(), QStringLiteral("5"));
    emitEvent(agent::AgentEventType::specChanged, QStringLiteral("emp-1"));
    // Zero is shown as a number; the badge does not become empty.
    ASSERT_TRUE(waitUntil([&] { return button.chip()->badge() == QStringLiteral("0"); }, 5000));
}

TEST_F(WorkChips, PictureOfTheThreeChips)
{
    answerTopics();
    answerSpecs(3, 2);
    answerOperations(Json::array({Json{{"operationType", "created"}, {"path", "/a"}},
                                  Json{{"operationType", "modified"}, {"path", "/b"}},
                                  Json{{"operationType", "deleted"}, {"path", "/c"}}}));
    for (const bool dark : {false, true}) {
        // Declared before the strip so that it is destroyed after it: the widgets live and paint
        // entirely under one theme, and the next round starts with the other.
        ScopedKitTheme theme(dark);
        struct Strip : QWidget
        {
            void paintEvent(QPaintEvent *) override
            {
                QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
            }
        } strip;
        auto *row = new QHBoxLayout(&strip);
        row->setContentsMargins(12, 10, 12, 10);
        // The layout makes the strip the parent of each button, so they are deleted with it at the
        // end of the round, although the strip itself is on the stack.
        auto *spec = new SpecTriggerButton(QStringLiteral("emp-1"), {});
        auto *todo = new TodoTriggerButton(QStringLiteral("emp-1"), {});
        auto *files = new FileOperationsTriggerButton(QStringLiteral("emp-1"));
        row->addWidget(spec);
        row->addWidget(todo);
        row->addWidget(files);
        row->addStretch(1);
        strip.resize(360, 46);
        ASSERT_TRUE(waitUntil([&] { return !spec->isLoading() && !todo->isLoading() && !files->isLoading(); }, 5000));
        // The three operations have different paths on purpose, since records of one path are
        // merged into a single item and would lower the counts.
        EXPECT_EQ(files->chip()->badge(), QStringLiteral("+1 ~1 -1"));
        EXPECT_EQ(todo->chip()->accessibleName(), QStringLiteral("待办 7"));
        ASSERT_TRUE(saveGalleryPng(strip, dark ? QStringLiteral("work_trigger_chips_dark")
                                               : QStringLiteral("work_trigger_chips_light")));
    }
}

} // namespace
