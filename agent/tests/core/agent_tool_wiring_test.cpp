#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/command_session_pool.h"
#include "agent/src/agent/tool/builtin/confirm_tool.h"
#include "agent/src/agent/tool/builtin/project_list_tool.h"
#include "agent/src/agent/tool/builtin/query_conversation_history_tool.h"
#include "agent/src/agent/tool/builtin/send_file_message_tool.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"
#include "agent/src/agent/tool/builtin/todo_manage_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/sub_agent_executor.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/core/gated_chat_client.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace agent {
namespace {

using Json = base::Json;
const QString kWiringDevice = QStringLiteral("dev-1");
const QString kWiringEmployee = QStringLiteral("emp-1");

class AgentToolWiringTest : public test::AgentDbTest
{
protected:
    void SetUp() override
    {
        AgentDbTest::SetUp();
        initManager(kWiringDevice);
        MessageStoreServiceImpl::resetForTesting();
        client = std::make_shared<test::GatedChatClient>();
        adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->configurePersistence(kWiringDevice, &MessageStoreServiceImpl::getInstance(kWiringDevice));
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, kWiringDevice, kWiringEmployee);
        base::test::wait(agent->initialize(kWiringEmployee));
        QObject::connect(agent.get(), &IAgent::onEvent, [this](const AgentEvent &event) { events << event; });
    }

    void TearDown() override
    {
        base::test::wait(adapter->sessionMemory().waitForPendingWrites());
        base::test::wait(agent->dispose());
        agent.reset();
        test::settle();
        adapter.reset();
        MessageStoreServiceImpl::resetForTesting();
        AgentDbTest::TearDown();
    }

    QList<AgentEvent> eventsOf(AgentEventType type) const
    {
        QList<AgentEvent> found;
        for (const AgentEvent &event : events)
            if (event.type == type)
                found << event;
        return found;
    }

    template <typename Tool>
    std::shared_ptr<Tool> tool(const char *name) const
    {
        return std::dynamic_pointer_cast<Tool>(agent->toolRegistry().getTool(QString::fromLatin1(name)));
    }

    std::shared_ptr<test::GatedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    QList<AgentEvent> events;
};

// The model calls a list tool in a turn; the record is stored before its event goes out.
TEST_F(AgentToolWiringTest, ListToolCallInATurnLandsInTheStoreAndIsAnnounced)
{
    struct Case
    {
        const char *tool;
        const char *arguments;
        AgentEventType event;
        const char *idKey;
        std::function<QStringList()> storedTitles;
    };
    const TodoStore todos(DatabaseManager::getInstance(kWiringDevice));
    const SpecStore specs(DatabaseManager::getInstance(kWiringDevice));
    const QList<Case> cases{
        {"todo_manage", R"({"action":"add","title":"写周报","content":"周五前"})", AgentEventType::todoTopicChanged,
         "topicId",
         [&] {
             QStringList titles;
             for (const TodoTopicEntity &topic : base::test::wait(todos.findAllTopics(kWiringEmployee)))
                 titles << topic.id + u'|' + topic.title + u'|' + topic.description;
             return titles;
         }},
        {"spec_manage", R"({"action":"add","title":"登录页","content":"支持扫码","priority":"high"})",
         AgentEventType::specChanged, "specId",
         [&] {
             QStringList titles;
             for (const SpecItemEntity &spec : base::test::wait(specs.findActiveByEmployee(kWiringEmployee)))
                 titles << spec.id + u'|' + spec.title + u'|' + spec.content + u'|' + spec.priority;
             return titles;
         }},
    };
    int turn = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tool);
        events.clear();
        // Every announcement reads the store at once, as a view reloading on it would.
        QStringList seenAtEvent;
        auto connection = QObject::connect(agent.get(), &IAgent::onEvent, [&](const AgentEvent &event) {
            if (event.type == c.event)
                seenAtEvent = c.storedTitles();
        });
        client->calls = 0;
        client->turns = {
            {{}, false, {}, {LlmToolCall{QStringLiteral("c%1").arg(turn), QStringLiteral("function"), QString::fromLatin1(c.tool), QString::fromUtf8(c.arguments)}}},
            {{QStringLiteral("好了")}, false, {}},
        };
        MessageInput input;
        input.content = QStringLiteral("记一下");
        input.id = QStringLiteral("m%1").arg(++turn);
        base::test::wait(agent->sendMessage(input));
        ASSERT_TRUE(test::waitUntil([this] {
            return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId();
        }));
        QObject::disconnect(connection);

        const QStringList stored = c.storedTitles();
        ASSERT_EQ(stored.size(), 1);
        const QList<AgentEvent> announced = eventsOf(c.event);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced[0].employeeId, kWiringEmployee);
        EXPECT_FALSE(announced[0].fromDeviceId);
        EXPECT_EQ(announced[0].data["action"], "added");
        EXPECT_TRUE(stored[0].startsWith(QString::fromStdString(announced[0].data[c.idKey]) + u'|'));
        EXPECT_EQ(seenAtEvent, stored);
    }
    EXPECT_EQ(base::test::wait(todos.findAllTopics(kWiringEmployee))[0].title, QStringLiteral("写周报"));
    EXPECT_EQ(base::test::wait(specs.findActiveByEmployee(kWiringEmployee))[0].priority, QStringLiteral("high"));
}

// The model drops the prefix of a topic and of a task id: both calls come back
// as errors it can act on, and nothing is stored or announced.
TEST_F(AgentToolWiringTest, TodoCallsWithIdsThatNameNothingAreErrorsInTheTurn)
{
    const TodoStore todos(DatabaseManager::getInstance(kWiringDevice));
    TodoTopicEntity topic;
    topic.id = QStringLiteral("topic_02b3c4d5");
    topic.employeeId = kWiringEmployee;
    topic.title = QStringLiteral("发布");
    base::test::wait(todos.saveTopic(topic));
    TodoTaskItemEntity item;
    item.id = QStringLiteral("task_9f8e7d6c");
    item.employeeId = kWiringEmployee;
    item.topicId = topic.id;
    item.title = QStringLiteral("构建");
    base::test::wait(todos.saveTaskItem(item));
    const auto todoCall = [](const char *id, const char *arguments) {
        return LlmToolCall{QString::fromLatin1(id), QStringLiteral("function"), QStringLiteral("todo_manage"),
                           QString::fromUtf8(arguments)};
    };
    client->turns = {
        {{}, false, {}, {todoCall("c1", R"({"action":"add_task","topic_id":"02b3c4d5","task_title":"测试"})"),
                         todoCall("c2", R"({"action":"update_task","task_id":"9f8e7d6c","status":"in_progress"})")}},
        {{QStringLiteral("好了")}, false, {}},
    };
    MessageInput input;
    input.content = QStringLiteral("加一项");
    base::test::wait(agent->sendMessage(input));
    ASSERT_TRUE(test::waitUntil(
        [this] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }));

    QList<ToolResult> results;
    for (const ChatMessage &m : base::test::wait(adapter->getSessionMessages(kWiringEmployee)))
        if (m.toolResults)
            results << *m.toolResults;
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results[0].isError);
    EXPECT_EQ(results[0].content, TodoManageTool::topicNotFound(QStringLiteral("02b3c4d5")));
    EXPECT_TRUE(results[1].isError);
    EXPECT_EQ(results[1].content, TodoManageTool::taskNotFound(QStringLiteral("9f8e7d6c")));
    const auto items = base::test::wait(todos.findTaskItemsByTopic(topic.id));
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].status, QStringLiteral("pending"));
    EXPECT_TRUE(base::test::wait(todos.findTaskItemsByTopic(QStringLiteral("02b3c4d5"))).isEmpty());
    EXPECT_TRUE(eventsOf(AgentEventType::todoTaskItemChanged).isEmpty());
}

TEST_F(AgentToolWiringTest, TodoEventKindsMapToTopicOrTaskItemEvents)
{
    const auto todo = tool<TodoManageTool>("todo_manage");
    ASSERT_TRUE(todo && todo->emitEvent);
    const QList<std::pair<QString, AgentEventType>> cases{
        {QStringLiteral("todoTopicChanged"), AgentEventType::todoTopicChanged},
        {QStringLiteral("todoTaskItemChanged"), AgentEventType::todoTaskItemChanged},
        {QStringLiteral("specChanged"), AgentEventType::todoTopicChanged},
        {QString(), AgentEventType::todoTopicChanged},
    };
    for (const auto &[kind, expected] : cases) {
        SCOPED_TRACE(kind.toStdString());
        events.clear();
        todo->emitEvent(kind, Json{{"action", "updated"}, {"k", kind.toStdString()}});
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].type, expected);
        EXPECT_EQ(events[0].data, (Json{{"action", "updated"}, {"k", kind.toStdString()}}));
    }
}

// Item status changes and deletions go through the item's topic recalculation; unknown ids change nothing.
TEST_F(AgentToolWiringTest, TaskItemCallbacksRecalculateTheirTopic)
{
    const auto todo = tool<TodoManageTool>("todo_manage");
    ASSERT_TRUE(todo);
    const TodoStore store(DatabaseManager::getInstance(kWiringDevice));
    TodoTopicEntity topic;
    topic.id = QStringLiteral("t1");
    topic.employeeId = kWiringEmployee;
    topic.title = QStringLiteral("发布");
    base::test::wait(todo->saveTopic(topic));
    for (const char *id : {"i1", "i2"}) {
        TodoTaskItemEntity item;
        item.id = QString::fromLatin1(id);
        item.employeeId = kWiringEmployee;
        item.topicId = topic.id;
        item.title = item.id;
        base::test::wait(todo->saveTaskItem(item));
    }
    struct Step
    {
        const char *what;
        std::function<QCoro::Task<void>()> run;
        const char *topicStatus;
        bool completedAt;
    };
    const QList<Step> steps{
        {"i1 in progress", [&] { return todo->updateTaskItemStatus(QStringLiteral("i1"), QStringLiteral("in_progress")); },
         "in_progress", false},
        {"i2 completed", [&] { return todo->updateTaskItemStatus(QStringLiteral("i2"), QStringLiteral("completed")); },
         "in_progress", false},
        {"i1 completed", [&] { return todo->updateTaskItemStatus(QStringLiteral("i1"), QStringLiteral("completed")); },
         "completed", true},
        {"unknown item", [&] { return todo->updateTaskItemStatus(QStringLiteral("nope"), QStringLiteral("pending")); },
         "completed", true},
        {"i2 pending", [&] { return todo->updateTaskItemStatus(QStringLiteral("i2"), QStringLiteral("pending")); },
         "pending", false},
        {"i2 deleted", [&] { return todo->deleteTaskItem(QStringLiteral("i2")); }, "completed", true},
        {"i1 deleted", [&] { return todo->deleteTaskItem(QStringLiteral("i1")); }, "pending", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        base::test::wait(step.run());
        const auto stored = base::test::wait(store.findTopicByIdIncludingDeleted(topic.id));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, QString::fromLatin1(step.topicStatus));
        EXPECT_EQ(stored->completedAt.has_value(), step.completedAt);
    }

    // Deleting a topic takes its live items with it.
    TodoTaskItemEntity item;
    item.id = QStringLiteral("i3");
    item.employeeId = kWiringEmployee;
    item.topicId = topic.id;
    base::test::wait(todo->saveTaskItem(item));
    base::test::wait(todo->deleteTopic(topic.id));
    EXPECT_EQ(base::test::wait(store.findTopicByIdIncludingDeleted(topic.id))->deleted, 1);
    EXPECT_EQ(base::test::wait(store.findTaskItemByIdIncludingDeleted(QStringLiteral("i3")))->deleted, 1);
}

TEST_F(AgentToolWiringTest, BackgroundCommandsRunInTheAgentsPool)
{
    const auto bg = tool<BgCommandTool>("bg_command");
    ASSERT_TRUE(bg);
    ASSERT_TRUE(agent->commandSessionPool());
    EXPECT_EQ(bg->pool.get(), agent->commandSessionPool());
    ASSERT_TRUE(bg->monitorLlm);
    // Without a provider the monitor model call fails quietly.
    adapter->setChatCapability(nullptr, std::nullopt);
    EXPECT_FALSE(base::test::wait(bg->monitorLlm(QStringLiteral("状态?"))));

    // A sub-agent's background commands share the parent's pool and its session limit.
    const auto spawn = tool<SpawnSubAgentTool>("spawn_sub_agent");
    ASSERT_TRUE(spawn && spawn->executor);
    EXPECT_EQ(spawn->executor->commandSessionPool.get(), agent->commandSessionPool());
}

TEST_F(AgentToolWiringTest, SubAgentAndProjectCallbacksSeeTheAgentAsItIsNow)
{
    const auto spawn = tool<SpawnSubAgentTool>("spawn_sub_agent");
    ASSERT_TRUE(spawn && spawn->executor && spawn->getAvailableTools && spawn->readFileContent);
    EXPECT_EQ(spawn->employeeId, kWiringEmployee);
    EXPECT_EQ(spawn->getAvailableTools().size(), agent->toolRegistry().length());
    EXPECT_FALSE(base::test::wait(spawn->readFileContent(QDir(folder()).filePath(QStringLiteral("none.txt")))));

    // Without the parent's handler a sub-agent's question is denied.
    const auto handler = agent->permissionManager().permissionRequestHandler;
    agent->permissionManager().permissionRequestHandler = nullptr;
    AgentPermissionRequest request;
    request.requestId = QStringLiteral("r1");
    EXPECT_EQ(base::test::wait(spawn->executor->permissionHandler(request)), PermissionDecision::deny);
    agent->permissionManager().permissionRequestHandler = handler;

    const auto projects = tool<ProjectListTool>("project_list");
    ASSERT_TRUE(projects && projects->getCurrentProjectUuid);
    EXPECT_FALSE(projects->getCurrentProjectUuid());
    base::test::wait(agent->setContext(Json{{"systemPrompt", "你是助手"}, {"projectUuid", "p-1"}, {"workPath", "/w"},
                                            {"projectName", nullptr}, {"other", 1}}));
    EXPECT_EQ(projects->getCurrentProjectUuid(), QStringLiteral("p-1"));
    const auto config = base::test::wait(spawn->executor->resolveConfig(QStringLiteral("any")));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->systemPrompt, QStringLiteral("你是助手"));
    EXPECT_EQ(config->context, (Json{{"projectUuid", "p-1"}, {"workPath", "/w"}}));
}

// The confirm tool's question reaches the user through the agent and comes back with the chosen key.
TEST_F(AgentToolWiringTest, ConfirmToolAsksThroughTheAgent)
{
    const auto confirm = tool<ConfirmTool>("confirm");
    ASSERT_TRUE(confirm && confirm->onConfirmRequest);
    AgentConfirmRequest request;
    request.requestId = QStringLiteral("q1");
    request.title = QStringLiteral("部署");
    request.message = QStringLiteral("选环境");
    request.options = {ConfirmOption{QStringLiteral("a"), QStringLiteral("测试"), std::nullopt},
                       ConfirmOption{QStringLiteral("b"), QStringLiteral("生产"), std::nullopt}};
    std::optional<QString> answer;
    auto ask = [&]() -> QCoro::Task<void> { answer = co_await confirm->onConfirmRequest(request); };
    auto running = ask();
    ASSERT_TRUE(test::waitUntil([this] { return agent->getPendingConfirmRequest().has_value(); }));
    ASSERT_EQ(eventsOf(AgentEventType::confirmRequest).size(), 1);
    EXPECT_EQ(eventsOf(AgentEventType::confirmRequest)[0].data["requestId"], "q1");
    base::test::wait(agent->respondToConfirm(QStringLiteral("q1"), QStringLiteral("b")));
    base::test::wait(std::move(running));
    EXPECT_EQ(answer, QStringLiteral("b"));
    EXPECT_FALSE(agent->getPendingConfirmRequest());
}

// The history query reads the agent's in-memory conversation of the asked employee.
TEST_F(AgentToolWiringTest, HistoryQueryReadsTheSessionInMemory)
{
    const auto history = tool<QueryConversationHistoryTool>("query_conversation_history");
    ASSERT_TRUE(history && history->queryHistory);
    EXPECT_EQ(history->employeeId, kWiringEmployee);
    for (int i = 1; i <= 4; ++i) {
        ChatMessage message = ChatMessage::user(QStringLiteral("u%1").arg(i), kWiringEmployee,
                                                i % 2 ? QStringLiteral("abc %1").arg(i) : QStringLiteral("ABC"));
        message.seq = i;
        adapter->sessionMemory().addMessage(kWiringEmployee, kWiringDevice, message);
    }
    QueryConversationHistoryTool::Query query;
    query.employeeId = kWiringEmployee;
    query.keyword = QStringLiteral("abc");
    query.role = QStringLiteral("user");
    query.limit = 1;
    const Json page = base::test::wait(history->queryHistory(query));
    EXPECT_EQ(page["total"], 2);
    EXPECT_EQ(page["hasMore"], true);
    ASSERT_EQ(page["messages"].size(), 1u);
    EXPECT_EQ(page["messages"][0]["seq"], 1);

    query.employeeId = QStringLiteral("someone-else");
    EXPECT_EQ(base::test::wait(history->queryHistory(query))["total"], 0);
}

TEST_F(AgentToolWiringTest, FileMessageIsStoredHashedAndAnnounced)
{
    const auto send = tool<SendFileMessageTool>("send_file_message");
    ASSERT_TRUE(send && send->sendFileMessage);
    const QDir dir(folder());
    struct Case
    {
        const char *name;
        std::optional<QString> mimeType;
        std::optional<QString> expectedMime;
    };
    const QList<Case> cases{
        {"Report.PDF", std::nullopt, QStringLiteral("application/pdf")},
        {"data.tar.gz", std::nullopt, std::nullopt},
        {"README", std::nullopt, std::nullopt},
        {"notes.md", QString(), QString()},
    };
    const MessageStore store(DatabaseManager::getInstance(kWiringDevice));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QByteArray bytes(300 * 1024 + 7, 'x');
        bytes.append(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        const QString id = base::test::wait(send->sendFileMessage(path, c.mimeType));
        const auto stored = base::test::wait(store.find(id));
        ASSERT_TRUE(stored);
        ASSERT_TRUE(stored->metadata);
        const Json &meta = *stored->metadata;
        EXPECT_EQ(stored->role, MessageRole::assistant);
        EXPECT_EQ(meta["fileName"], c.name);
        EXPECT_EQ(meta["fileSize"], bytes.size());
        EXPECT_EQ(meta["fileHash"], QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString());
        EXPECT_EQ(meta.contains("mimeType"), c.expectedMime.has_value());
        if (c.expectedMime)
            EXPECT_EQ(meta["mimeType"], c.expectedMime->toStdString());
        const QList<AgentEvent> announced = eventsOf(AgentEventType::messageStatusChanged);
        ASSERT_EQ(announced.size(), 1);
        EXPECT_EQ(announced[0].data["messageId"], id.toStdString());
        EXPECT_EQ(announced[0].data["status"], "completed");
        EXPECT_EQ(announced[0].data["role"], "assistant");
        EXPECT_EQ(announced[0].data["type"], "file");
        EXPECT_EQ(announced[0].data["metadata"]["fileHash"], meta["fileHash"]);
    }

    events.clear();
    const QString missing = dir.filePath(QStringLiteral("gone.txt"));
    try {
        base::test::wait(send->sendFileMessage(missing, std::nullopt));
        ADD_FAILURE() << "a missing file was sent";
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("文件不存在: ") + missing);
    }
    EXPECT_TRUE(events.isEmpty());
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// The agent's own list operations: the write is done before the event, whose data names the change.
TEST_F(AgentToolWiringTest, ListOperationsWriteThenAnnounce)
{
    const TodoStore todos(DatabaseManager::getInstance(kWiringDevice));
    const SpecStore specs(DatabaseManager::getInstance(kWiringDevice));
    for (const char *id : {"a", "b", "c"}) {
        TodoTopicEntity topic;
        topic.id = QString::fromLatin1(id);
        topic.employeeId = kWiringEmployee;
        topic.title = topic.id;
        topic.sortOrder = 7;
        base::test::wait(todos.saveTopic(topic));
    }
    TodoTaskItemEntity item;
    item.id = QStringLiteral("i1");
    item.employeeId = kWiringEmployee;
    item.topicId = QStringLiteral("a");
    base::test::wait(todos.saveTaskItem(item));
    SpecItemEntity spec;
    spec.id = QStringLiteral("s1");
    spec.employeeId = kWiringEmployee;
    spec.title = QStringLiteral("规格");
    base::test::wait(specs.save(spec));
    EXPECT_EQ(base::test::wait(agent->getSpecStats()),
              (Json{{"draft", 0}, {"pending", 1}, {"in_progress", 0}, {"completed", 0}}));

    struct Step
    {
        const char *what;
        std::function<QCoro::Task<void>()> run;
        AgentEventType type;
        Json data;
        std::function<void()> check;
    };
    const auto topic = [&](const char *id) { return *base::test::wait(todos.findTopicByIdIncludingDeleted(QString::fromLatin1(id))); };
    const QList<Step> steps{
        {"content without fields", [&] { return agent->updateTopicContent(QStringLiteral("a"), std::nullopt, std::nullopt); },
         AgentEventType::todoTopicChanged, Json{{"action", "updated"}, {"topicId", "a"}},
         [&] { EXPECT_EQ(topic("a").title, QStringLiteral("a")); }},
        {"reorder b, a", [&] { return agent->reorderTopics({QStringLiteral("b"), QStringLiteral("a")}); },
         AgentEventType::todoTopicChanged, Json{{"action", "reordered"}, {"topicIds", {"b", "a"}}},
         [&] {
             EXPECT_EQ(topic("b").sortOrder, 0);
             EXPECT_EQ(topic("a").sortOrder, 1);
             EXPECT_EQ(topic("c").sortOrder, 7);
         }},
        {"item completed", [&] { return agent->updateTaskItemStatus(QStringLiteral("i1"), QStringLiteral("completed")); },
         AgentEventType::todoTaskItemChanged, Json{{"action", "updated"}, {"taskId", "i1"}, {"status", "completed"}},
         [&] {
             EXPECT_EQ(topic("a").status, QStringLiteral("completed"));
             EXPECT_TRUE(topic("a").completedAt);
         }},
        {"item deleted", [&] { return agent->deleteTaskItem(QStringLiteral("i1")); },
         AgentEventType::todoTaskItemChanged, Json{{"action", "removed"}, {"taskId", "i1"}},
         [&] { EXPECT_EQ(topic("a").status, QStringLiteral("pending")); }},
        {"deleted item's status", [&] { return agent->updateTaskItemStatus(QStringLiteral("i1"), QStringLiteral("in_progress")); },
         AgentEventType::todoTaskItemChanged, Json{{"action", "updated"}, {"taskId", "i1"}, {"status", "in_progress"}},
         [&] {
             EXPECT_EQ(base::test::wait(todos.findTaskItemByIdIncludingDeleted(QStringLiteral("i1")))->status,
                       QStringLiteral("in_progress"));
             EXPECT_EQ(topic("a").status, QStringLiteral("pending"));
         }},
        {"topic completed", [&] { return agent->updateTopicStatus(QStringLiteral("b"), QStringLiteral("completed")); },
         AgentEventType::todoTopicChanged, Json{{"action", "updated"}, {"topicId", "b"}, {"status", "completed"}},
         [&] { EXPECT_TRUE(topic("b").completedAt); }},
        {"clear completed", [&] { return agent->clearCompletedTopics(); }, AgentEventType::todoTopicChanged,
         Json{{"action", "cleared"}},
         [&] {
             EXPECT_FALSE(base::test::wait(todos.findTopicByIdIncludingDeleted(QStringLiteral("b"))));
             EXPECT_EQ(base::test::wait(agent->getTodoStats()), (Json{{"pending", 2}, {"in_progress", 0}, {"completed", 0}}));
         }},
        {"unknown spec", [&] { return agent->updateSpecStatus(QStringLiteral("nope"), QStringLiteral("completed")); },
         AgentEventType::specChanged, Json{{"action", "updated"}, {"specId", "nope"}, {"status", "completed"}}, [] {}},
        {"clear specs", [&] { return agent->clearCompletedSpecs(); }, AgentEventType::specChanged,
         Json{{"action", "cleared"}, {"employeeId", "emp-1"}}, [] {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        events.clear();
        base::test::wait(step.run());
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events[0].type, step.type);
        EXPECT_EQ(events[0].employeeId, kWiringEmployee);
        EXPECT_EQ(events[0].data, step.data);
        step.check();
    }
    // The deleted spec is announced as it now stands.
    events.clear();
    base::test::wait(agent->deleteSpec(QStringLiteral("s1")));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].data["action"], "deleted");
    EXPECT_EQ(events[0].data["spec"]["deleted"], 1);
    EXPECT_EQ(events[0].data["spec"]["id"], "s1");
    EXPECT_TRUE(base::test::wait(agent->getActiveSpecs()).isEmpty());
    EXPECT_EQ(base::test::wait(agent->getAllTopics()).size(), 2);
}

} // namespace
} // namespace agent
