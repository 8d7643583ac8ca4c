/*
 * Drives the OpenAI and Anthropic providers through whole chat turns against a fake HTTP server
 * and compares the steps they hand to the consumer. A test queues replies, the scripted handler
 * records and checks the request body, then answers with the next reply, and turn() collects the
 * steps that kinds() flattens into one string. Expected strings, request counts and recorded
 * bodies together show what was sent and when a turn ended. Replies, bodies and refusals live in
 * the fixture, so the table-driven tests reset the first two for each case.
 */
#include "app/service/ai/anthropic_provider.h"
#include "app/service/ai/openai_provider.h"
#include "app/service/ai/retry_helper.h"

#include "agent/src/agent/client/client_retry_policy.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tavrio;
using agent::test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;
using namespace tavrio::test;

namespace {

const QString kProviderKey = QStringLiteral("sk-planted-4711");

// Counts its calls; each answers {n: call number}.
class CountingTools final : public ChatToolRunner
{
public:
    QList<FunctionCallDefinition> definitions() const override
    {
        // The enum on title tells the two request formats apart: the OpenAI test expects it gone
        // from the parameters, the Anthropic test expects it in input_schema.
        return {{QStringLiteral("create_note"), QStringLiteral("新建笔记"),
                 base::Json{{"type", "object"},
                            {"properties", {{"title", {{"type", "string"}, {"description", "标题"}, {"enum", {"a"}}}}}},
                            {"required", {"title"}}}}};
    }
    QCoro::Task<ChatToolResult> executeFunction(QString name, base::Json, std::optional<QString>,
                                                std::optional<QString>, QString) override
    {
        // Appending comes before the count is read, so the first call answers {n: 1} and the
        // second {n: 2}, which the tool loop test looks for in the last message.
        names.append(name);
        co_return ChatToolResult{true, base::Json{{"n", names.size()}}, std::nullopt};
    }
    QStringList names;
};

class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Waits between attempts finish at once here, and the client's own retry delays shrink to
        // a thousandth, so the 5xx cases run without real pauses.
        RetryHelper::setSleepForTesting([](int) -> QCoro::Task<void> { co_return; });
        agent::ClientRetryPolicy::setTimeScaleForTesting(0.001);
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
    }
    void TearDown() override
    {
        RetryHelper::setSleepForTesting({});
        agent::ClientRetryPolicy::setTimeScaleForTesting(1.0);
        // The console sink captures this fixture, so it has to be removed before the fixture goes
        // away.
        base::setConsoleSinkForTesting({});
        for (const QString &line : console)
            EXPECT_FALSE(line.contains(kProviderKey)) << line.toStdString();
    }

    // Returns a handler that captures this fixture, so the server must not outlive it. A body that
    // fails the format check is noted in refusals and answered with 400 without using up a reply;
    // once the script is empty, further requests get a 500.
    FakeLlmServer::Handler scripted(bool anthropic)
    {
        return [this, anthropic](const FakeLlmServer::Request &r) {
            const base::Json body = base::parseJson(r.body);
            bodies.push_back(body);
            if (const auto bad = anthropic ? invalidAnthropic(body) : invalidOpenAi(body)) {
                refusals.append(*bad);
                return Reply{400, {R"({"error":{"message":"invalid request"}})"}};
            }
            if (replies.empty())
                return status(500);
            Reply next = replies.front();
            replies.pop_front();
            return next;
        };
    }

    template <typename P>
    std::unique_ptr<P> provider(const QString &baseUrl, std::optional<int> maxTokens = std::nullopt)
    {
        // Providers made in one test share the one tools object, so its call list runs on across
        // them.
        auto p = std::make_unique<P>(tools);
        AIProviderConfig c;
        c.apiKey = kProviderKey;
        c.baseUrl = baseUrl;
        c.model = QStringLiteral("m1");
        c.maxTokens = maxTokens;
        base::test::wait(p->initialize(c));
        return p;
    }

    // Runs a turn; the consumer stops after `stopAfter` steps (never when negative).
    QList<StreamChatResponse> turn(BaseAIProvider &p, const QList<ChatMessage> &history, bool withTools,
                                   int stopAfter = -1, bool stopAtDone = true)
    {
        QList<StreamChatResponse> steps;
        base::test::wait(p.streamChat(
            history, QStringLiteral("系统"), withTools ? p.supportedFunctions() : QList<FunctionCallDefinition>{},
            [&](const StreamChatResponse &s) {
            steps.append(s);
            // An isDone step ends the turn first when stopAtDone is set; otherwise the step count
            // decides. With stopAfter 1 the first step already gives 1 < 1, which is false, and
            // the consumer stops.
            if (stopAtDone && s.isDone)
                return false;
            return stopAfter < 0 || steps.size() < stopAfter;
            },
            agent::AbortHandle()));
        return steps;
    }

    static QString kinds(const QList<StreamChatResponse> &steps)
    {
        QStringList out;
        // The order of the tests matters: an error step that also has isDone set prints as error,
        // and text is what remains when nothing else applies.
        for (const StreamChatResponse &s : steps)
            out.append(s.error          ? QStringLiteral("error:") + *s.error
                       : s.functionCall ? QStringLiteral("call:") + s.functionCall->name
                       : s.isDone       ? QStringLiteral("done")
                                        : QStringLiteral("text:") + s.content);
        return out.join(u'|');
    }

    static QList<ChatMessage> history()
    {
        return {ChatMessage::user(QStringLiteral("记一下")),
                ChatMessage::makeFunctionResult(QStringLiteral("create_note"), QStringLiteral("{id: 7}"), std::nullopt,
                                                QStringLiteral("1700"), false),
                ChatMessage(QStringLiteral("a1"), ChatMessageRole::assistant, ChatMessageType::text,
                            QStringLiteral("好了")),
                ChatMessage::user(QStringLiteral("再来"))};
    }

    std::shared_ptr<CountingTools> tools = std::make_shared<CountingTools>();
    std::deque<Reply> replies;
    std::vector<base::Json> bodies;
    // Reasons the format check gave. No test clears this list, so a refusal in one case of a table
    // also fails the cases after it.
    QStringList refusals;
    QStringList console;
};

} // namespace

TEST_F(ProviderTest, OpenAiTurns)
{
    struct Case
    {
        const char *name;
        std::deque<Reply> replies;
        bool withTools;
        bool stopAtDone;
        int stopAfter;
        QString steps;
        int requests;
    };
    // The two 503 cases differ in the consumer. The error step has isDone set, so with stopAtDone
    // true the turn ends after one request; with it false the retry goes ahead, and stopAfter 3
    // ends the turn after error, text and done.
    const Case cases[] = {
        {"plain streamed turn", {oaText("你好")}, false, true, -1, "text:你好|done", 1},
        {"tool loop of two rounds",
         {oaCall("c1"), oaCall("c2"), oaText("完成")},
         true,
         true,
         -1,
         "call:create_note|call:create_note|text:完成|done",
         3},
        {"authentication failure", {status(401)}, true, true, -1, "error:API密钥验证失败，请检查配置", 1},
        {"503 retried for a listener that stays",
         {status(503), oaText("好")},
         true,
         false,
         3,
         "error:服务错误: HTTP 503: refused|text:好|done",
         2},
        {"503 not retried once the listener stops",
         {status(503), oaText("好")},
         true,
         true,
         -1,
         "error:服务错误: HTTP 503: refused",
         1},
        {"failing second request",
         {oaCall("c1"), status(500)},
         true,
         true,
         -1,
         "call:create_note|error:工具调用失败: HTTP 500: refused",
         2},
        {"repeated ids send no empty tool answer",
         {oaCall("c1"), oaCall("c1")},
         true,
         true,
         -1,
         "call:create_note|done",
         2},
        {"stop mid-stream",
         {Reply{200, FakeLlmServer::sse({oaChunk(R"({"content":"一"})"), oaChunk(R"({"content":"二"})")}), {}, true}},
         false,
         true,
         1,
         "text:一",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLlmServer server(scripted(false));
        // Assigning replaces what an earlier case left over, such as the text reply that the
        // unretried 503 case does not fetch.
        replies = c.replies;
        bodies.clear();
        auto p = provider<OpenAIProvider>(server.baseUrl());
        EXPECT_EQ(kinds(turn(*p, history(), c.withTools, c.stopAfter, c.stopAtDone)), c.steps);
        EXPECT_EQ(int(bodies.size()), c.requests);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(',').toStdString();
        // Stored results reach the model as plain context, never as tool messages.
        EXPECT_EQ(bodies.front()["messages"][2]["content"], "Function result: create_note\n{id: 7}");
        // No maxTokens was given to provider() here, and the field is then absent rather than sent
        // with a default; the title test below passes 512 and finds it.
        EXPECT_FALSE(bodies.front().contains("max_tokens"));
    }
}

TEST_F(ProviderTest, OpenAiToolLoopFeedsResultsBackAndStopsAtTheRoundLimit)
{
    FakeLlmServer server(scripted(false));
    replies = {oaCall("c1"), oaCall("c2"), oaText("完成")};
    auto p = provider<OpenAIProvider>(server.baseUrl());
    turn(*p, history(), true);
    ASSERT_EQ(bodies.size(), 3u);
    const base::Json &msgs = bodies[2]["messages"];
    // The second call's answer comes last, right after the assistant message that asked for it
    // under id c2.
    EXPECT_EQ(msgs[msgs.size() - 1]["role"], "tool");
    EXPECT_EQ(msgs[msgs.size() - 1]["content"], "{n: 2}");
    EXPECT_EQ(msgs[msgs.size() - 2]["tool_calls"][0]["id"], "c2");
    EXPECT_EQ(bodies[0]["tools"][0]["function"]["parameters"]["properties"]["title"],
              (base::Json{{"type", "string"}, {"description", "标题"}}));

    // A model that never stops calling tools.
    int served = 0;
    // The ids e1, e2 and so on differ because a repeated id ends the turn, as the table above
    // shows.
    FakeLlmServer endless([&](const FakeLlmServer::Request &) { return oaCall("e" + QByteArray::number(++served)); });
    // The first loop left two names here, which would push the count past the limit.
    tools->names.clear();
    auto q = provider<OpenAIProvider>(endless.baseUrl());
    const auto steps = turn(*q, history(), true);
    // The limit is counted in requests: the round that reaches it still runs its tool, and no
    // further request goes out before the error step.
    EXPECT_EQ(served, BaseAIProvider::kMaxToolRounds);
    EXPECT_EQ(tools->names.size(), BaseAIProvider::kMaxToolRounds);
    ASSERT_TRUE(steps.last().error);
    EXPECT_EQ(*steps.last().error, "工具调用轮数超过上限（200轮），已停止");
}

TEST_F(ProviderTest, OpenAiRefusesWithoutReadinessAndMakesTitles)
{
    OpenAIProvider fresh(tools);
    // Not initialised and initialised without a key are separate states with separate messages;
    // both come back as an error step rather than an exception.
    EXPECT_EQ(kinds(turn(fresh, {}, true)), "error:AI未配置，请先选择AI提供商");
    auto noKey = std::make_unique<OpenAIProvider>(tools);
    base::test::wait(noKey->initialize(AIProviderConfig{}));
    EXPECT_EQ(kinds(turn(*noKey, {}, true)), "error:API密钥未设置，请在设置中配置");

    FakeLlmServer server(scripted(false));
    replies = {oaText("周报标题"), status(400)};
    auto p = provider<OpenAIProvider>(server.baseUrl(), 512);
    EXPECT_EQ(base::test::wait(p->simpleChat(QStringLiteral("起个标题"), QStringLiteral("系统"))), "周报标题");
    EXPECT_EQ(bodies[0]["max_tokens"], 512);
    EXPECT_EQ(base::test::wait(p->simpleChat(QStringLiteral("再起"), QString())), std::nullopt);
}

TEST_F(ProviderTest, AnthropicToolRoundSendsItsSignedThinkingBackFirst)
{
    FakeLlmServer server(scripted(true));
    replies = {anThinkingCall("t1", "sig-9"), anText("完成")};
    bodies.clear();
    auto p = provider<AnthropicProvider>(server.baseUrl().chopped(3));
    EXPECT_EQ(kinds(turn(*p, history(), true)), "call:create_note|text:完成|done");
    ASSERT_EQ(int(bodies.size()), 2);
    base::Json assistant;
    // Messages whose content is a plain string are passed over, and the last match is kept, which
    // is the tool round because it follows the history.
    for (const base::Json &m : bodies[1]["messages"])
        if (m["role"] == "assistant" && m["content"].is_array())
            assistant = m;
    ASSERT_TRUE(assistant.is_object());
    EXPECT_EQ(assistant["content"][0],
              (base::Json{{"type", "thinking"}, {"thinking", "先想"}, {"signature", "sig-9"}}));
    EXPECT_EQ(assistant["content"][1]["type"], "tool_use");
}

TEST_F(ProviderTest, AnthropicTurns)
{
    struct Case
    {
        const char *name;
        std::deque<Reply> replies;
        QString steps;
        int requests;
    };
    // The five requests in the 5xx case are one for the tool call plus four tries of the second,
    // answered 503, 503, 503 and 502.
    const Case cases[] = {
        {"plain turn", {anText("你好")}, "text:你好|done", 1},
        {"tool loop of two rounds",
         {anCall("t1"), anCall("t2"), anText("完成")},
         "call:create_note|call:create_note|text:完成|done",
         3},
        {"authentication failure", {status(401)}, "error:Request failed: HTTP 401: refused", 1},
        {"failing second request",
         {anCall("t1"), status(401)},
         "call:create_note|error:Request failed: HTTP 401: refused",
         2},
        // The client repeats a 5xx three times; the last failure ends the turn.
        {"second request failing with 5xx",
         {anCall("t1"), status(503), status(503), status(503), status(502)},
         "call:create_note|error:Request failed: HTTP 502: refused",
         5},
        {"repeated ids send no empty tool answer", {anCall("t1"), anCall("t1")}, "call:create_note|done", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLlmServer server(scripted(true));
        replies = c.replies;
        bodies.clear();
        auto p = provider<AnthropicProvider>(server.baseUrl().chopped(3));
        QList<ChatMessage> h = history();
        // A stored error message between the user's turn and the tool result must not make the
        // request invalid.
        h.insert(1, ChatMessage(QStringLiteral("e1"), ChatMessageRole::assistant, ChatMessageType::error,
                                QStringLiteral("出错了")));
        EXPECT_EQ(kinds(turn(*p, h, true)), c.steps);
        EXPECT_EQ(int(bodies.size()), c.requests);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(',').toStdString();
        EXPECT_EQ(bodies.front()["max_tokens"], AnthropicProvider::kDefaultMaxTokens);
        EXPECT_EQ(bodies.front()["tools"][0]["input_schema"]["properties"]["title"]["enum"], base::Json({"a"}));
    }
    FakeLlmServer server(scripted(true));
    replies = {anText("标题")};
    bodies.clear();
    auto p = provider<AnthropicProvider>(server.baseUrl().chopped(3), 1024);
    EXPECT_EQ(base::test::wait(p->simpleChat(QStringLiteral("起个标题"), QStringLiteral("系统"))), "标题");
    // The title limit wins over the 1024 configured above.
    EXPECT_EQ(bodies[0]["max_tokens"], AnthropicProvider::kTitleMaxTokens);
    // An empty configuration fails in initialize here, while the OpenAI provider accepts it and
    // reports the lacking key when a turn is run.
    EXPECT_THROW(base::test::wait(p->initialize(AIProviderConfig{})), base::Error);
}
