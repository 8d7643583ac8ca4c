/*
 * Puts tool permission questions to a real AgentImpl and checks what is asked, what an answer
 * stores, and how open questions end on a cleared session, a stop or a dispose. A question arises
 * either from a scripted model turn that calls a tool marked requiresPermission, or straight from
 * the permission manager's handler through ask(). The test then answers by request id with
 * respondToPermission and reads the decision, the whitelist and the recorded events. Agent, client
 * and recordings live in the fixture, and several tests renew them midway by calling TearDown and
 * then SetUp, in that order.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/question_view.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/core/gated_chat_client.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using Json = base::Json;

// Builds the request a file tool would raise: called with an id alone, it asks for file_write on
// path=/tmp/a.txt and suggests /tmp/.*. Passing nullopt for a field drops it from the request,
// which is how the cases below reach the fallbacks for a missing type, value or suggestion.
AgentPermissionRequest question(const QString &id, std::optional<QString> permissionType = QStringLiteral("file_write"),
                                std::optional<QString> value = QStringLiteral("/tmp/a.txt"),
                                std::optional<QString> suggested = QStringLiteral("/tmp/.*"))
{
    AgentPermissionRequest request;
    request.requestId = id;
    request.type = QStringLiteral("tool_execution");
    request.functionName = QStringLiteral("write_it");
    request.permissionType = std::move(permissionType);
    request.permissionArgKey = QStringLiteral("path");
    request.permissionArgValue = std::move(value);
    request.suggestedPattern = std::move(suggested);
    return request;
}

// An agent with no database work: the runs here use no tokens and write nothing that is awaited.
class AgentPermissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared here because SetUp also runs in the middle of tests. Without it the second case
        // of a loop would still hold the first one's events, and checks such as events.size() == 2
        // would fail.
        events.clear();
        story.clear();
        client = std::make_shared<test::GatedChatClient>();
        adapter = std::make_shared<LlmChatAdapter>();
        // The sleeper finishes at once, so a pause the adapter takes through it costs the test no
        // time.
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->setChatCapability(client, std::nullopt);
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-1"), QStringLiteral("emp-1"));
        base::test::wait(agent->initialize(QStringLiteral("emp-1")));
        // The connection has no context object and lasts as long as the agent, which is the
        // sender. The lambda writes to fixture members, so the agent has to go before they do;
        // TearDown sees to that.
        QObject::connect(agent.get(), &IAgent::onEvent, [this](const AgentEvent &event) {
            // story keeps the order of status changes and permission events as short strings,
            // while events keeps the permission events whole. Message status events that carry
            // retryEnded are left out of story. A test that needs other event types must connect
            // its own listener, as the stop test does.
            if (event.type == AgentEventType::agentStatusChanged)
                story << QStringLiteral("state:") + QString::fromStdString(event.data["status"]);
            else if (event.type == AgentEventType::messageStatusChanged && !event.data.contains("retryEnded"))
                story << QStringLiteral("msg:") + QString::fromStdString(event.data["status"]);
            if (event.type == AgentEventType::toolPermissionRequest
                || event.type == AgentEventType::toolPermissionResponse) {
                story << agentEventTypeName(event.type);
                events << event;
            }
        });
    }

    void TearDown() override
    {
        // dispose is a coroutine working on the agent, so it is awaited to its end before reset
        // destroys the object.
        base::test::wait(agent->dispose());
        agent.reset();
        test::settle();
    }

    // Returns the handler's task without waiting for it. QCoro tasks start when called, so the
    // request is already pending when this returns. Keep the task, answer the request, and only
    // then await it: awaited first, it would wait for an answer that nobody gives.
    QCoro::Task<PermissionDecision> ask(AgentPermissionRequest request)
    {
        return agent->permissionManager().permissionRequestHandler(std::move(request));
    }

    // Returns a copy, so the list stays valid when the configuration changes later. A manager
    // without a configuration reads as an empty list, the same as one without rules.
    QList<PermissionRule> whitelist() const
    {
        const auto &config = agent->permissionManager().config();
        return config ? config->whitelist : QList<PermissionRule>();
    }

    // Declared first, so it is destroyed last, after the agent and adapter. It is not renewed when
    // a test calls TearDown and SetUp itself: the restarted agent works in the same home.
    base::test::TempHome home;
    std::shared_ptr<test::GatedChatClient> client;
    std::shared_ptr<LlmChatAdapter> adapter;
    std::unique_ptr<AgentImpl> agent;
    QList<AgentEvent> events;
    QStringList story;
};

TEST_F(AgentPermissionTest, TwoPermissionBlocksInOneRun)
{
    // The handler writes to this local by reference, so no call may still be running when the test
    // body ends. The wait for idle further down ensures it.
    QStringList ran;
    ToolSpec spec;
    spec.name = QStringLiteral("write_it");
    spec.description = QStringLiteral("写文件");
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", Json::object()}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("file_write");
    spec.permissionArgKey = QStringLiteral("path");
    spec.handler = [&ran](Json arguments) -> QCoro::Task<tool::ToolResult> {
        ran << QString::fromStdString(arguments["path"]);
        co_return tool::ToolResult::success(QStringLiteral("ok"));
    };
    agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
    // Three model turns: a call for /tmp/one, a call for /tmp/two, then plain text that ends the
    // run. As each call has its own turn, the second question can come only after the first call
    // is finished.
    client->turns = {
        {{}, false, {}, {LlmToolCall{"c1", "function", "write_it", R"({"path":"/tmp/one"})"}}},
        {{}, false, {}, {LlmToolCall{"c2", "function", "write_it", R"({"path":"/tmp/two"})"}}},
        {{QStringLiteral("都写好了")}, false, {}},
    };
    MessageInput input;
    input.content = QStringLiteral("写两个文件");
    input.id = QStringLiteral("m1");
    base::test::wait(agent->sendMessage(input));

    QStringList answered;
    for (const char *path : {"/tmp/one", "/tmp/two"}) {
        SCOPED_TRACE(path);
        // Waits for a question other than the one just answered. In the first round answered is
        // empty, so value(-1) gives an empty string and "/tmp/one" differs from it. In the second
        // round the comparison is with "/tmp/one", so a leftover of the first question does not
        // count and the loop waits for "/tmp/two".
        ASSERT_TRUE(test::waitUntil([&] {
            const auto pending = agent->getPendingPermissionRequest();
            return pending && pending->permissionArgValue != answered.value(answered.size() - 1);
        }));
        EXPECT_EQ(agent->status(), AgentStatus::waitingPermission);
        // Copied before the answer, because answering takes the request off the pending list and
        // its value is still needed afterwards.
        const AgentPermissionRequest pending = *agent->getPendingPermissionRequest();
        EXPECT_EQ(pending.permissionArgValue, QString::fromLatin1(path));
        EXPECT_EQ(agent->getCallingToolIds().size(), 1);
        // No scope is passed. The default one stores no rule, which is why the second file_write
        // call is asked about again and the whitelist is empty at the end.
        base::test::wait(agent->respondToPermission(pending.requestId, PermissionDecision::allow));
        answered << *pending.permissionArgValue;
    }
    ASSERT_TRUE(test::waitUntil(
        [this] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }));
    test::settle();
    EXPECT_EQ(ran, (QStringList{"/tmp/one", "/tmp/two"}));
    // Each question follows the same pattern: the state turns to waitingPermission before the
    // request event goes out, and back to processing after the response event. Streaming appears
    // once, since only the third turn produces text.
    EXPECT_EQ(test::storyOf(story),
              test::storyOf({"msg:queued", "state:processing", "msg:processing", "state:waitingPermission",
                             "toolPermissionRequest", "toolPermissionResponse", "state:processing",
                             "state:waitingPermission", "toolPermissionRequest", "toolPermissionResponse",
                             "state:processing", "state:streaming", "msg:completed", "state:idle"}));
    EXPECT_TRUE(agent->getCallingToolIds().isEmpty());
    EXPECT_TRUE(whitelist().isEmpty());
}

TEST_F(AgentPermissionTest, AnswersBecomeWhitelistRules)
{
    // One whitelist rule as it should be stored. An empty arg means that the rule is tied to no
    // argument, as in the "*" rule that covers a whole permission type.
    struct Expected
    {
        QString tool;
        std::optional<QString> arg;
        QString pattern;
        PermissionMatchMode mode;
    };
    struct Case
    {
        const char *name;
        AgentPermissionRequest request;
        PermissionDecision decision;
        PermissionApprovalScope scope;
        std::optional<QString> custom;
        // In whitelist order, since the check compares index by index. An empty list means that
        // the answer must leave no rule.
        QList<Expected> rules;
    };
    const QString path = QStringLiteral("path");
    // What the rows pin down: a denial stores nothing even with exact scope. Pattern scope uses
    // the custom pattern if given, else the suggestion, and ".*" when the request has neither
    // suggestion nor value. allowAlways adds a "*" rule for the type, placed after the pattern
    // rule if there is one. Without a permission type the rule is filed under the function name,
    // here write_it.
    const Case cases[] = {
        {"allow once", question("r"), PermissionDecision::allow, PermissionApprovalScope::once, {}, {}},
        {"deny exact", question("r"), PermissionDecision::deny, PermissionApprovalScope::exact, {}, {}},
        {"allow exact",
         question("r"),
         PermissionDecision::allow,
         PermissionApprovalScope::exact,
         {},
         {{"file_write", path, "/tmp/a.txt", PermissionMatchMode::exact}}},
        {"allow pattern takes the suggestion",
         question("r"),
         PermissionDecision::allow,
         PermissionApprovalScope::pattern,
         {},
         {{"file_write", path, "/tmp/.*", PermissionMatchMode::regex}}},
        {"allow pattern takes the custom one",
         question("r"),
         PermissionDecision::allow,
         PermissionApprovalScope::pattern,
         QStringLiteral("/srv/.*"),
         {{"file_write", path, "/srv/.*", PermissionMatchMode::regex}}},
        {"no suggestion and no value",
         question("r", QStringLiteral("file_write"), std::nullopt, std::nullopt),
         PermissionDecision::allow,
         PermissionApprovalScope::pattern,
         {},
         {{"file_write", path, ".*", PermissionMatchMode::regex}}},
        {"always with a pattern",
         question("r"),
         PermissionDecision::allowAlways,
         PermissionApprovalScope::pattern,
         {},
         {{"file_write", path, "/tmp/.*", PermissionMatchMode::regex},
          {"file_write", {}, "*", PermissionMatchMode::all}}},
        {"always once",
         question("r"),
         PermissionDecision::allowAlways,
         PermissionApprovalScope::once,
         {},
         {{"file_write", {}, "*", PermissionMatchMode::all}}},
        {"no permission type: the function name",
         question("r", std::nullopt),
         PermissionDecision::allow,
         PermissionApprovalScope::exact,
         {},
         {{"write_it", path, "/tmp/a.txt", PermissionMatchMode::exact}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh agent, so a rule or an event from one row cannot satisfy or upset
        // the next.
        TearDown();
        SetUp();
        auto answer = ask(c.request);
        ASSERT_EQ(agent->getPendingPermissionRequest()->requestId, QStringLiteral("r"));
        base::test::wait(agent->respondToPermission(QStringLiteral("r"), c.decision, c.scope, c.custom));
        // The waiting handler receives the decision unchanged: allowAlways arrives as allowAlways
        // and is not reduced to allow.
        EXPECT_EQ(base::test::wait(std::move(answer)), c.decision);
        const QList<PermissionRule> rules = whitelist();
        // Must stop the test on a mismatch, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(rules.size(), c.rules.size());
        for (int i = 0; i < rules.size(); ++i) {
            EXPECT_EQ(rules[i].tool, c.rules[i].tool);
            EXPECT_EQ(rules[i].arg, c.rules[i].arg);
            EXPECT_EQ(rules[i].pattern, c.rules[i].pattern);
            EXPECT_EQ(rules[i].mode, c.rules[i].mode);
        }
        // Only the type-wide "*" rule counts as always allowed. The regex rule ".*" from the row
        // without suggestion and value is stored for file_write too, yet this stays false for it.
        EXPECT_EQ(agent->permissionManager().isAlwaysAllowed(QStringLiteral("file_write")),
                  c.decision == PermissionDecision::allowAlways);
        ASSERT_EQ(events.size(), 2);
        // Compared as a whole object, so an additional key fails as well. The response names the
        // decision and the scope but carries no pattern, not even in the row with a custom one.
        EXPECT_EQ(events[1].data, (Json{{"requestId", "r"},
                                        {"decision", base::toStd(PermissionDecisions::name(c.decision))},
                                        {"scope", base::toStd(PermissionApprovalScopes::name(c.scope))}}));
        // A second answer to the same request changes nothing.
        base::test::wait(agent->respondToPermission(QStringLiteral("r"), PermissionDecision::allowAlways,
                                                    PermissionApprovalScope::all));
        EXPECT_EQ(whitelist().size(), c.rules.size());
        EXPECT_EQ(events.size(), 2);
        EXPECT_FALSE(agent->getPendingPermissionRequest());
    }
}

// "Allow all" from the card lets the type through for this session only: it
// stores no rule, a cleared session asks again, and so does a fresh agent.
TEST_F(AgentPermissionTest, AllowAllIsASessionGrantGoneWithANewSessionOrARestart)
{
    auto answer = ask(question("r"));
    base::test::wait(
        agent->respondToPermission(QStringLiteral("r"), PermissionDecision::allow, PermissionApprovalScope::all));
    // The grant for the session reaches the waiting call as a plain allow; the scope alone makes
    // it last beyond this request.
    EXPECT_EQ(base::test::wait(std::move(answer)), PermissionDecision::allow);
    EXPECT_TRUE(whitelist().isEmpty()) << "nothing lasting is stored";
    EXPECT_TRUE(agent->permissionManager().isAllowedForSession(QStringLiteral("file_write")));
    EXPECT_FALSE(agent->permissionManager().isAlwaysAllowed(QStringLiteral("file_write")));
    base::test::wait(agent->clearCurrentSession());
    EXPECT_FALSE(agent->permissionManager().isAllowedForSession(QStringLiteral("file_write")));

    // Granted anew because the cleared session dropped the first grant. Without this step the
    // check after the restart would pass whether or not a restart forgets grants.
    auto again = ask(question("r2"));
    base::test::wait(
        agent->respondToPermission(QStringLiteral("r2"), PermissionDecision::allow, PermissionApprovalScope::all));
    EXPECT_EQ(base::test::wait(std::move(again)), PermissionDecision::allow);
    TearDown();
    SetUp();
    EXPECT_FALSE(agent->permissionManager().isAllowedForSession(QStringLiteral("file_write")))
        << "a restarted agent knows no grant";
    EXPECT_TRUE(whitelist().isEmpty());
}

TEST_F(AgentPermissionTest, PendingRequestsInOrderAndDeniedByClearAndDispose)
{
    // Two questions are open at once and neither task is awaited yet. The pending request is the
    // older one, p1, and p2 stays behind it.
    auto first = ask(question("p1"));
    auto second = ask(question("p2"));
    EXPECT_EQ(agent->getPendingPermissionRequest()->requestId, QStringLiteral("p1"));
    EXPECT_EQ(events[0].data["requestId"], "p1");
    // Clearing must settle every open question, not just the one on show. A task left unsettled
    // would keep its caller waiting, so both are awaited here and both must yield deny.
    base::test::wait(agent->clearCurrentSession());
    EXPECT_EQ(base::test::wait(std::move(first)), PermissionDecision::deny);
    EXPECT_EQ(base::test::wait(std::move(second)), PermissionDecision::deny);
    EXPECT_FALSE(agent->getPendingPermissionRequest());

    // A cleared session still takes new questions, unlike a disposed agent, so p3 can be asked
    // before the dispose.
    auto third = ask(question("p3"));
    // TearDown disposes this agent a second time, so dispose has to bear being called twice.
    base::test::wait(agent->dispose());
    EXPECT_EQ(base::test::wait(std::move(third)), PermissionDecision::deny);
    // A disposed agent no longer takes questions.
    EXPECT_FALSE(bool(agent->permissionManager().permissionRequestHandler));
}

// The model asks for a call of megabytes: its permission card shows, and
// every device hears, a view within the question's bound that says what it
// left out, while the answer goes to the whole call: it runs with all of its
// arguments and an exact rule remembers the whole value.
TEST_F(AgentPermissionTest, AHugeCallIsAskedAboutInABoundedViewAndDecidedWhole)
{
    // The path has 5 + 524288 = 524293 bytes and the content 3145728, so a whole call delivers
    // 3670021 bytes to the handler.
    const std::string path = "/tmp/" + std::string(512 * 1024, 'p');
    const std::string content(3 * 1024 * 1024, 'c');
    // Zero stands for "has not run", and the wait further down relies on it. The handler adds up
    // the lengths it received, so a cut in either argument shows as a smaller sum.
    std::size_t ranWith = 0;
    ToolSpec spec;
    spec.name = QStringLiteral("write_it");
    spec.description = QStringLiteral("写文件");
    spec.inputJsonSchema = Json{{"type", "object"}, {"properties", Json::object()}};
    spec.requiresPermission = true;
    spec.permissionType = QStringLiteral("file_write");
    spec.permissionArgKey = QStringLiteral("path");
    spec.handler = [&ranWith](Json arguments) -> QCoro::Task<tool::ToolResult> {
        ranWith = arguments["path"].get<std::string>().size() + arguments["content"].get<std::string>().size();
        co_return tool::ToolResult::success(QStringLiteral("ok"));
    };
    agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
    client->turns = {
        {{},
         false,
         {},
         {LlmToolCall{"c1", "function", "write_it",
                      QString::fromStdString(Json{{"path", path}, {"content", content}}.dump())}}},
        {{QStringLiteral("写好了")}, false, {}},
    };
    MessageInput input;
    input.content = QStringLiteral("写个大文件");
    input.id = QStringLiteral("m1");
    base::test::wait(agent->sendMessage(input));
    ASSERT_TRUE(test::waitUntil([&] { return agent->getPendingPermissionRequest().has_value(); }));

    // What is shown and sent: the event every device hears, and the pending
    // question a device asks for.
    const auto isRequest = [](const AgentEvent &e) { return e.type == AgentEventType::toolPermissionRequest; };
    // The fixture's events hold requests and responses alike, so the first request is searched for
    // by type. The assertion after it guards the dereference of sent.
    const auto sent = std::find_if(events.cbegin(), events.cend(), isRequest);
    ASSERT_NE(sent, events.cend());
    const Json asked = agent->getPendingPermissionRequest()->toMap();
    // Both views must keep the same bounds. The sizes measured here are UTF-8 bytes, and one
    // QString unit takes at most three of them, so the value may have up to 3 * kQuestionTextChars
    // bytes. The searched text means "left out" and shows that the view admits to being shortened.
    for (const Json &view : {sent->data, asked}) {
        const std::string text = view.dump();
        EXPECT_LT(text.size(), std::size_t(4 * kQuestionViewChars)) << "bytes of the view";
        EXPECT_NE(text.find("省略了"), std::string::npos);
        EXPECT_LE(view["permissionArgValue"].get<std::string>().size(), std::size_t(3 * kQuestionTextChars));
    }

    // The answer names only the request id. The value in this copy is the shortened one, so the
    // full arguments and the full path for the rule have to come from what the agent itself kept.
    const AgentPermissionRequest pending = *agent->getPendingPermissionRequest();
    base::test::wait(
        agent->respondToPermission(pending.requestId, PermissionDecision::allow, PermissionApprovalScope::exact));
    ASSERT_TRUE(test::waitUntil([&] { return agent->status() == AgentStatus::idle && ranWith > 0; }));
    EXPECT_EQ(ranWith, path.size() + content.size()) << "the call runs whole";
    ASSERT_EQ(whitelist().size(), 1);
    // The path is plain ASCII, so its byte count equals the pattern's length in characters: 524293
    // on both sides.
    EXPECT_EQ(whitelist().first().pattern.size(), qsizetype(path.size())) << "the rule remembers the whole value";
}

// 停止 while the turn waits on a question to the person (a permission card,
// a confirmation) ends the turn then, not at the stop's bound: the question
// closes and every device hears so, the call never runs and reads
// cancelled, and nothing is left pending to answer.
TEST_F(AgentPermissionTest, AStopWhileAQuestionWaitsClosesItAndCancelsTheCall)
{
    struct Case
    {
        const char *name;
        LlmToolCall call;
        AgentEventType closed;
    };
    // The test registers write_it alone; confirm is a tool the agent brings along. Each row names
    // the event type that must announce the closing of its kind of question.
    const Case cases[] = {
        {"permission", LlmToolCall{"c1", "function", "write_it", R"({"path":"/tmp/one"})"},
         AgentEventType::toolPermissionResponse},
        {"confirmation",
         LlmToolCall{
             "c1", "function", "confirm",
             R"({"title":"选","message":"选一个","options":[{"key":"a","label":"A"},{"key":"b","label":"B"}]})"},
         AgentEventType::confirmResponse},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        QStringList ran;
        ToolSpec spec;
        spec.name = QStringLiteral("write_it");
        spec.description = QStringLiteral("写文件");
        spec.inputJsonSchema = Json{{"type", "object"}, {"properties", Json::object()}};
        spec.requiresPermission = true;
        spec.permissionType = QStringLiteral("file_write");
        spec.permissionArgKey = QStringLiteral("path");
        spec.handler = [&ran](Json) -> QCoro::Task<tool::ToolResult> {
            ran << QStringLiteral("write_it");
            co_return tool::ToolResult::success(QStringLiteral("ok"));
        };
        agent->toolRegistry().registerTool(std::make_shared<TableTool>(std::move(spec)));
        // A second recorder for all event types: the fixture's list drops tool results and confirm
        // responses, which are checked below.
        QList<AgentEvent> seen;
        // Context object of the connection. It is declared after seen and so destroyed before it,
        // which cuts the connection at the end of each round. The agent lives on until the next
        // TearDown and may still send events, which must not reach a list that is gone.
        QObject listening;
        QObject::connect(agent.get(), &IAgent::onEvent, &listening,
                         [&seen](const AgentEvent &event) { seen << event; });
        client->turns = {{{}, false, {}, {c.call}}};
        MessageInput input;
        input.content = QStringLiteral("做一下");
        input.id = QStringLiteral("m1");
        base::test::wait(agent->sendMessage(input));
        ASSERT_TRUE(test::waitUntil([&] {
            return agent->getPendingPermissionRequest().has_value() || agent->getPendingConfirmRequest().has_value();
        }));

        // The checks after this line do not wait, so everything they look at has to be settled by
        // the time interrupt finishes.
        base::test::wait(agent->interrupt());
        // The stop returned with the turn over, its call answered as cancelled.
        const auto result = std::find_if(seen.cbegin(), seen.cend(),
                                         [](const AgentEvent &e) { return e.type == AgentEventType::toolCallResult; });
        ASSERT_NE(result, seen.cend());
        EXPECT_NE(result->data.dump().find("工具调用已取消"), std::string::npos) << result->data.dump();
        EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [&](const AgentEvent &e) { return e.type == c.closed; }));
        EXPECT_FALSE(agent->getPendingPermissionRequest());
        EXPECT_FALSE(agent->getPendingConfirmRequest());
        EXPECT_FALSE(agent->processor()->currentMessageId());
        EXPECT_EQ(agent->status(), AgentStatus::idle);
        EXPECT_TRUE(ran.isEmpty());
    }
}

} // namespace
} // namespace agent
