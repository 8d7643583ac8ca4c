/*
 * Drives a ScheduledTaskManagerImpl over a real task store, with time read from the fixture's
 * clock and ticks made by hand. Most tests save a task whose next time has passed, call start() so
 * the scheduler watches it, then call _tick(); the run asks getAgent for an agent, and its outcome
 * comes back through the store and the event list. Outcomes are written asynchronously, so tests
 * wait for the stored row to change before they check it. The later tests put a whole agent and a
 * fake model server behind getAgent and follow a run into the chat history.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/persistence/stores/scheduled_task_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/src/utils/logger.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/scheduler/run_gate.h"

#include "base/console.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// The database, the manager, the message store and the agents are all opened under this one id,
// which is how they come to share the same rows.
const QString kSchedulerDevice = QStringLiteral("dev-1");
// One hour in milliseconds, the unit of every task time here.
constexpr qint64 kHour = 3'600'000;

// Keeps a manager and a separate store on the same database, so a test can plant rows the manager
// has not seen and read back what it wrote.
class ManagerTest : public test::AgentDbTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first because the store below is built on the device's database.
        AgentDbTest::SetUp();
        initManager(kSchedulerDevice);
        store = std::make_unique<ScheduledTaskStore>(DatabaseManager::getInstance(kSchedulerDevice));
        // Tests do not wait for the scheduler to tick: they pass a zero duration here and call
        // _tick() themselves.
        manager = std::make_unique<ScheduledTaskManagerImpl>(kSchedulerDevice, std::chrono::milliseconds(0));
        // The lambda holds a bare this with no context object, so the manager must be destroyed
        // before the fixture's members are; TearDown sees to that.
        QObject::connect(manager.get(), &ScheduledTaskManagerImpl::onEvent,
                         [this](const ScheduledTaskEvent &e) { events << e.toString(); });
    }
    void TearDown() override
    {
        // Work still queued gets its turn while the manager and the store exist; after that they
        // go in the reverse order of SetUp, ahead of the database they use.
        test::settle();
        manager.reset();
        store.reset();
        AgentDbTest::TearDown();
    }

    qint64 now() const { return _clock.nowMs(); }

    // Builds an unsaved task for emp-1 whose name equals its uuid. The run times and limits keep
    // the entity's defaults, so each test sets just the ones it is about.
    AiScheduledTaskEntity task(const QString &uuid, const QString &type = QStringLiteral("interval"),
                               const QString &expression = QStringLiteral("PT1H"))
    {
        AiScheduledTaskEntity t;
        t.uuid = uuid;
        t.employeeId = QStringLiteral("emp-1");
        t.name = uuid;
        t.scheduleType = type;
        t.scheduleExpression = expression;
        t.taskConfig = QStringLiteral(R"({"action":"sendMessage","message":"喝水"})");
        return t;
    }
    // Dereferences the lookup without a check, so call it only for a uuid that has been saved.
    // Deleted tasks are still found, because deletion keeps the row.
    AiScheduledTaskEntity stored(const QString &uuid) { return *base::test::wait(store->find(uuid)); }

    std::unique_ptr<ScheduledTaskStore> store;
    std::unique_ptr<ScheduledTaskManagerImpl> manager;
    // Events as text in the order they were emitted. Rows saved straight through the store add
    // nothing here.
    QStringList events;
};

// Covers the three ways a first time is chosen: the start bound, the interval, and a fallback for
// a schedule that never comes.
TEST_F(ManagerTest, CreateTaskComputesTheFirstRun)
{
    struct Case
    {
        const char *uuid;
        const char *type;
        const char *expression;
        // Without a value startAt stays unset and the schedule alone decides.
        std::optional<qint64> startOffset;
        qint64 expectedOffset;
    };
    // A start one hour ahead is itself the first run, although the cron asks for 03:00. PT1H gives
    // now plus 3,600,000 ms. 31 February does not exist, so that cron finds no date and the task
    // is set for one minute later, 60,000 ms.
    const Case cases[] = {
        {"start-ahead", "cron", "0 3 * * *", kHour, kHour},
        {"interval", "interval", "PT1H", std::nullopt, kHour},
        {"never", "cron", "0 0 31 2 *", std::nullopt, 60'000},
    };
    for (const Case &c : cases) {
        AiScheduledTaskEntity t = task(c.uuid, c.type, c.expression);
        if (c.startOffset)
            t.startAt = now() + *c.startOffset;
        const AiScheduledTaskEntity created = base::test::wait(manager->createTask(t));
        // The returned entity and the stored row are checked apart, since a time computed after
        // the write would show up in only one of them. The exact comparison needs the clock to
        // stand still.
        EXPECT_EQ(created.nextExecutionAt, now() + c.expectedOffset) << c.uuid;
        EXPECT_EQ(stored(c.uuid).nextExecutionAt, now() + c.expectedOffset) << c.uuid;
        EXPECT_EQ(stored(c.uuid).createTime, now()) << c.uuid;
    }
    EXPECT_EQ(events.size(), 3);
    EXPECT_EQ(events[0], QStringLiteral("ScheduledTaskEvent(created, taskId: start-ahead, employeeId: emp-1)"));
}

// The same text is wrong under both types: 99 is no valid cron minute, and the string is not a
// duration. Each type must answer with its own message.
TEST_F(ManagerTest, InvalidScheduleIsRefusedAndNothingStored)
{
    const std::pair<const char *, const char *> cases[] = {{"cron", "非法的 Cron 表达式: 99 * * * *"},
                                                           {"interval", "非法的 Duration 表达式: 99 * * * *"}};
    for (const auto &[type, message] : cases) {
        try {
            base::test::wait(manager->createTask(task("bad", type, "99 * * * *")));
            // A non-fatal failure, so the second type is still tried when the first is wrongly
            // accepted.
            ADD_FAILURE() << "accepted " << type;
        } catch (const base::InvalidArgumentError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message));
        }
    }
    // Refusal has to come before the write and before the event, or a bad task would be left
    // behind or announced.
    EXPECT_FALSE(base::test::wait(store->find("bad")).has_value());
    EXPECT_TRUE(events.isEmpty());
}

// Deleting an unknown id is silent, while deleting a stored task announces it each time, even when
// it is already deleted.
TEST_F(ManagerTest, DeleteAnnouncesOnlyStoredTasksAndRepeats)
{
    base::test::wait(manager->createTask(task("a")));
    // Drops the event of the creation, so the list holds deletions only.
    events.clear();
    base::test::wait(manager->deleteTask("missing"));
    EXPECT_TRUE(events.isEmpty());
    base::test::wait(manager->deleteTask("a"));
    base::test::wait(manager->deleteTask("a"));
    EXPECT_EQ(events, QStringList(2, QStringLiteral("ScheduledTaskEvent(deleted, taskId: a, employeeId: emp-1)")));
    // Deletion marks the row and switches it off instead of removing it; getTasks() then leaves it
    // out.
    EXPECT_EQ(stored("a").deleted, 1);
    EXPECT_EQ(stored("a").enabled, 0);
    EXPECT_TRUE(base::test::wait(manager->getTasks("emp-1")).isEmpty());
}

// The tasks are saved through the store because createTask() would compute a first run time, and
// here the planted times matter.
TEST_F(ManagerTest, StartSkipsExpiredTasksAndKeepsFutureNextTimes)
{
    AiScheduledTaskEntity expired = task("expired");
    // One millisecond past the end is enough to count as expired.
    expired.endAt = now() - 1;
    expired.nextExecutionAt = now() - kHour;
    AiScheduledTaskEntity ahead = task("ahead");
    ahead.nextExecutionAt = now() + 5 * 60'000;
    AiScheduledTaskEntity behind = task("behind");
    // The last run 90 minutes ago plus the one-hour interval gives 30 minutes ago, the same value
    // as the planted next time.
    behind.lastExecutedAt = now() - 90 * 60'000;
    behind.nextExecutionAt = now() - 30 * 60'000;
    for (const auto &t : {expired, ahead, behind})
        base::test::wait(store->save(t));

    base::test::wait(manager->start());
    QStringList watched;
    for (const auto &t : manager->scheduler().tasks())
        watched << t.uuid;
    EXPECT_EQ(watched, (QStringList{"ahead", "behind"}));
    // start() passes over the expired task without writing to it, so the row still equals what was
    // saved.
    EXPECT_EQ(stored("expired"), expired);
    EXPECT_EQ(stored("ahead").nextExecutionAt, ahead.nextExecutionAt);
    // Recomputed from the last run, still in the past: it runs at the first tick.
    EXPECT_EQ(stored("behind").nextExecutionAt, now() - 30 * 60'000);
}

TEST_F(ManagerTest, RunWithoutAnAgentFailsAndIsSaved)
{
    // A null agent is the simplest way to make a run fail without a model.
    manager->getAgent = [](QString) -> QCoro::Task<IAgent *> { co_return nullptr; };
    AiScheduledTaskEntity t = task("a");
    // Two hours ago plus one hour is still an hour ago, so the task remains due even if start()
    // works out its next time again.
    t.lastExecutedAt = now() - 2 * kHour;
    t.nextExecutionAt = now() - kHour;
    base::test::wait(store->save(t));
    base::test::wait(manager->start());
    manager->scheduler()._tick();
    // The tick only begins the run; the failure reaches the store later, so the test polls for it.
    ASSERT_TRUE(test::waitUntil([&] { return stored("a").consecutiveFailures == 1; }));
    EXPECT_EQ(stored("a").lastExecutionResult, QStringLiteral("failed"));
    EXPECT_EQ(stored("a").lastExecutionError, QStringLiteral("找不到员工的 Agent"));
    EXPECT_EQ(events, QStringList{"ScheduledTaskEvent(executed, taskId: a, employeeId: emp-1)"});
}

// A task's name is the person's words: its runs, and the switch-off after
// repeated failures, log its id and never the name, at every level.
TEST_F(ManagerTest, ATasksNameStaysOutOfTheLogAtEachRun)
{
    test::ConsoleCapture console;
    // Lowered to debug so that lines of every level reach the capture.
    Logger::setMinimumLevel(LogLevel::debug);
    manager->getAgent = [](QString) -> QCoro::Task<IAgent *> { co_return nullptr; };
    AiScheduledTaskEntity t = task("a");
    // Differs from the uuid, unlike the default name, so a log line with the id cannot be mistaken
    // for one with the name.
    t.name = QStringLiteral("给妈妈订生日蛋糕");
    t.lastExecutedAt = now() - 2 * kHour;
    t.nextExecutionAt = now() - kHour;
    // Four failures plus this one make five, the limit, so a single tick covers both the run and
    // the switch-off.
    t.consecutiveFailures = 4;
    t.maxConsecutiveFailures = 5;
    base::test::wait(store->save(t));
    base::test::wait(manager->start());
    manager->scheduler()._tick();
    // Both conditions are needed: the switch-off must have happened before the captured lines are
    // read.
    ASSERT_TRUE(test::waitUntil([&] { return stored("a").consecutiveFailures == 5 && stored("a").enabled == 0; }));
    Logger::setMinimumLevel(LogLevel::info);
    const QStringList lines = console.lines();
    // Proves the run was logged at all; with no lines the loop below would pass without checking
    // anything.
    ASSERT_FALSE(lines.filter(QStringLiteral("执行任务: a")).isEmpty()) << lines.join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(QStringLiteral("生日蛋糕"))) << line.toStdString();
}

// Deletes a task while its run is suspended, then lets the run fail. The deletion must win over
// the late outcome.
TEST_F(ManagerTest, TaskDeletedDuringItsRunStaysDeleted)
{
    test::RunGate gate;
    manager->getAgent = [&gate](QString) -> QCoro::Task<IAgent *> {
        // The gate's answer is dropped here, so the value given to release() does not matter; the
        // null agent is what fails the run.
        co_await gate.wait();
        co_return nullptr;
    };
    AiScheduledTaskEntity t = task("a");
    t.lastExecutedAt = now() - 2 * kHour;
    t.nextExecutionAt = now() - kHour;
    t.maxConsecutiveFailures = 1; // the outcome also switches the task off
    base::test::wait(store->save(t));
    base::test::wait(manager->start());
    manager->scheduler()._tick();
    // The run reaches the gate inside _tick() itself, so no waiting is needed before this check.
    ASSERT_EQ(gate.waiting(), 1);
    base::test::wait(manager->deleteTask("a"));
    gate.release(false);
    test::settle();
    base::test::wait(store->find("a")); // lets the outcome's write finish first
    test::settle();
    const AiScheduledTaskEntity after = stored("a");
    EXPECT_EQ(after.deleted, 1);
    EXPECT_EQ(after.enabled, 0);
    // With a limit of one, an outcome written late would show a count of 1 here.
    EXPECT_EQ(after.consecutiveFailures, 0) << "the run's outcome was written over the deletion";
    // The run's end is not announced either: no executed event follows the deletion.
    EXPECT_EQ(events, QStringList{"ScheduledTaskEvent(deleted, taskId: a, employeeId: emp-1)"});
}

// A task the schedule runs reaches the model once, as the request of its
// turn, and the conversation keeps it as the schedule's record only: no copy
// of it is stored as written by the user.
TEST_F(ManagerTest, ATaskRunReachesTheModelOnceAndStaysTheSchedules)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    // Message services are kept per device and outlive a test, so they are reset before use and
    // again at the end.
    MessageStoreServiceImpl::resetForTesting();
    // Streams one piece of text, then a chunk with the stop reason, then the end marker: a
    // complete answer without tool calls.
    test::FakeLlmServer server([](const test::FakeLlmServer::Request &) {
        return test::FakeLlmServer::Reply{
            200,
            test::FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"日报已整理"}}]})",
                                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    });
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(kSchedulerDevice);
    auto adapter = std::make_shared<LlmChatAdapter>();
    adapter->configurePersistence(kSchedulerDevice, &messages);
    AgentImpl agent(adapter, kSchedulerDevice, QStringLiteral("emp-1"));
    base::test::wait(agent.initialize(QStringLiteral("emp-1")));
    base::test::wait(
        agent.setProvider(ProviderConfig::fromMap(base::Json{{"provider", "openai"},
                                                             {"model", "gpt-4o"},
                                                             {"apiKey", "sk-test"},
                                                             {"baseUrl", server.baseUrl().toStdString()}})));
    // The manager gets a pointer to an agent on this test's stack, so the run has to be over
    // before the test returns.
    manager->getAgent = [&agent](QString) -> QCoro::Task<IAgent *> { co_return &agent; };

    AiScheduledTaskEntity t = task("daily");
    t.name = QStringLiteral("日报");
    t.taskType = QStringLiteral("task");
    t.taskConfig = QStringLiteral(R"({"message":"整理今天的日报"})");
    t.lastExecutedAt = now() - 2 * kHour;
    t.nextExecutionAt = now() - kHour;
    base::test::wait(store->save(t));
    base::test::wait(manager->start());
    manager->scheduler()._tick();
    // The request count alone is reached while the answer is still streaming; the idle status and
    // the empty current message show that the turn has ended.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        return server.requests.size() == 1 && agent.status() == AgentStatus::idle
               && !agent.processor()->currentMessageId();
        },
        20000));

    const base::Json sent = base::parseJson(server.requests[0].body)["messages"];
    // Collects the role of every sent message that contains the task's text. Exactly one entry,
    // user, means it was sent once; a second copy under any role would add an entry.
    QStringList carrying;
    for (const base::Json &m : sent)
        if (QString::fromStdString(m.value("content", std::string())).contains(QStringLiteral("整理今天的日报")))
            carrying << QString::fromStdString(m["role"]);
    EXPECT_EQ(carrying, QStringList{QStringLiteral("user")}) << sent.dump();
    EXPECT_EQ(sent.back()["role"], "user") << "the task is the request the turn answers";

    // Chat memory writes in the background, so reading the history earlier could miss the last
    // messages.
    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    // Each entry is the role and the first line of the content, so the rest of the schedule's
    // record is left unchecked. This local hides the fixture's stored().
    QStringList stored;
    for (const ChatMessage &m : base::test::wait(
             messages.getMessagesWithDeviceId(kSchedulerDevice, QStringLiteral("emp-1"), std::nullopt, std::nullopt)))
        stored << messageRoleName(m.role) + u':' + m.content.value_or(QString()).section(u'\n', 0, 0);
    // No entry starts with user, although the model received the text in that role: the request
    // and the history differ on purpose.
    EXPECT_EQ(stored,
              (QStringList{QStringLiteral("system:【定时任务：日报】"), QStringLiteral("assistant:日报已整理")}));

    // The agent goes before the message service its adapter points to is reset.
    base::test::wait(agent.dispose());
    test::settle();
    MessageStoreServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
}

// A task's run is as good as its turn: answered it succeeds (a one-time task
// is then done), a failed or stopped turn fails the run with its reason and
// the task stays due; the task's record in the chat reads how the turn ended.
struct RunCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *name;
    int status; // the model's answer
    bool stop;  // the person stops the turn while it streams
    const char *result;
    // Compared with the stored error up to its first colon; detail after the colon is ignored.
    const char *error;
    int enabled;
    // Expected both as the message's status and as the status inside its metadata.
    const char *record;
};

class TaskRunOutcome : public ManagerTest, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(TaskRunOutcome, TheRunsOutcomeIsItsTurns)
{
    const RunCase &c = GetParam();
    base::setConsoleSinkForTesting([](const QString &) {});
    MessageStoreServiceImpl::resetForTesting();
    test::FakeLlmServer server([&c](const test::FakeLlmServer::Request &) {
        // An error status is answered with a JSON body instead of a stream.
        if (c.status != 200)
            return test::FakeLlmServer::Reply{c.status, {R"({"error":{"message":"bad request"}})"}};
        test::FakeLlmServer::Reply reply{
            200,
            test::FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"日报已整理"}}]})",
                                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
        // Replaces the full answer by one chunk with no stop reason and then stalls, which keeps
        // the turn open until the test interrupts it.
        if (c.stop) {
            reply.chunks = test::FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"日报"}}]})"});
            reply.stallAfter = true;
        }
        return reply;
    });
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(kSchedulerDevice);
    auto adapter = std::make_shared<LlmChatAdapter>();
    adapter->configurePersistence(kSchedulerDevice, &messages);
    AgentImpl agent(adapter, kSchedulerDevice, QStringLiteral("emp-1"));
    base::test::wait(agent.initialize(QStringLiteral("emp-1")));
    base::test::wait(
        agent.setProvider(ProviderConfig::fromMap(base::Json{{"provider", "openai"},
                                                             {"model", "gpt-4o"},
                                                             {"apiKey", "sk-test"},
                                                             {"baseUrl", server.baseUrl().toStdString()}})));
    manager->getAgent = [&agent](QString) -> QCoro::Task<IAgent *> { co_return &agent; };

    AiScheduledTaskEntity t = task("daily", QStringLiteral("cron"), QStringLiteral("0 3 * * *"));
    t.name = QStringLiteral("日报");
    t.taskType = QStringLiteral("task");
    // One-time, so the enabled flag tells the outcomes apart: 0 after success, still 1 after a
    // failed or stopped turn.
    t.repeatType = QStringLiteral("once");
    t.taskConfig = QStringLiteral(R"({"message":"整理今天的日报"})");
    // Last run two days ago: its next 03:00 has passed, so the start finds it due.
    t.lastExecutedAt = now() - 48 * kHour;
    t.nextExecutionAt = now() - kHour;
    base::test::wait(store->save(t));
    base::test::wait(manager->start());
    manager->scheduler()._tick();
    if (c.stop) {
        // Interrupting before the stall could stop the turn before any text had streamed, which is
        // a different case.
        ASSERT_TRUE(test::waitUntil([&] { return server.stalledCount() == 1; }, 20000));
        base::test::wait(agent.interrupt());
    }
    // All three cases end with a stored result, so its presence marks the end of the run.
    ASSERT_TRUE(test::waitUntil([&] { return stored("daily").lastExecutionResult.has_value(); }, 20000));
    const AiScheduledTaskEntity after = stored("daily");
    EXPECT_EQ(after.lastExecutionResult, QString::fromUtf8(c.result));
    EXPECT_EQ(after.lastExecutionError.value_or(QString()).section(u':', 0, 0), QString::fromUtf8(c.error));
    EXPECT_EQ(after.enabled, c.enabled);

    base::test::wait(adapter->sessionMemory().waitForPendingWrites());
    // Only the schedule's own record is collected. Its two statuses are joined, as in
    // failed:failed, so an update that reaches just one of them is caught.
    QStringList records;
    for (const ChatMessage &m : base::test::wait(
             messages.getMessagesWithDeviceId(kSchedulerDevice, QStringLiteral("emp-1"), std::nullopt, std::nullopt)))
        if (m.isScheduledTaskRecord())
            records << messageStatusName(m.status) + u':'
                           + base::stringMember(*m.metadata, "status").value_or(QString());
    EXPECT_EQ(records, QStringList{QString::fromUtf8(c.record) + u':' + QString::fromUtf8(c.record)});
    // One request in every case: neither the error answer nor the interruption leads to another
    // try.
    EXPECT_EQ(server.requests.size(), 1);

    base::test::wait(agent.dispose());
    test::settle();
    MessageStoreServiceImpl::resetForTesting();
    base::setConsoleSinkForTesting({});
}

// Stopped uses status 200 as well, so its failure can come only from the interruption.
const RunCase kRunCases[] = {
    {"Answered", 200, false, "success", "", 0, "completed"},
    {"Failed", 400, false, "failed", "任务执行失败", 1, "failed"},
    {"Stopped", 200, true, "failed", "任务执行被打断，未完成", 1, "interrupted"},
};

INSTANTIATE_TEST_SUITE_P(Turns, TaskRunOutcome, ::testing::ValuesIn(kRunCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace agent
