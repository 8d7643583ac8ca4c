/*
 * Runs an agent against a local fake model server to see what happens when a folder skill puts its
 * own question to the model in the middle of a turn. The server tells the traffic apart by the
 * stream flag: streamed requests are rounds of the turn, plain ones are the skill's question,
 * which each test answers, refuses or leaves hanging. Requests are read back by index, so their
 * order is part of what is checked. The fixture prepares database and skill folder before the
 * agent starts and drops them after it is disposed; one test uses a bare adapter instead, to go
 * through several provider kinds.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/core_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>

namespace agent {
namespace {

using test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;

// The body of a plain reply: a whole message instead of deltas, sent without event-stream framing.
const char *const kWholeAnswer =
    R"({"choices":[{"index":0,"message":{"role":"assistant","content":"下雨了"},"finish_reason":"stop"}]})";

// A streamed turn whose first round calls the folder skill "summary".
Reply turnReply(int &streamed)
{
    // The caller owns the counter, and each call uses up one round: 0 gives the tool call, any
    // later value the closing text. Call it for streamed requests only, or the rounds shift.
    if (streamed++ == 0)
        return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_0","type":"function","function":{"name":"summary","arguments":"{\"content\":\"今天一整天都在下雨\"}"}}]}}]})",
                                              R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
    return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好的"}}]})",
                                          R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
}

// A body without the flag counts as a plain request.
bool streamedRequest(const FakeLlmServer::Request &request)
{
    return base::parseJson(request.body).value("stream", false);
}

// An agent of device dev-a whose skills folder holds the folder skill "summary".
class SkillModelCallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::setConsoleSinkForTesting([](const QString &) {});
        // Both are looked up by device id, so they are reset before use: an instance left from
        // another test of dev-a would not belong to this test's temporary folder.
        DatabaseManager::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        QDir().mkpath(home.file("db"));
        // Has to finish before startAgent, which hands the store of the same device to the
        // adapter.
        base::test::wait(DatabaseManager::getInstance("dev-a").initialize(home.file("db")));
        skills = home.file("skills");
        QDir().mkpath(skills + QStringLiteral("/summary"));
        QFile md(skills + QStringLiteral("/summary/SKILL.md"));
        ASSERT_TRUE(md.open(QIODevice::WriteOnly));
        // The name in the header is the name the scripted tool call uses. The placeholder is
        // filled from the call's content argument, which gives the question the first test expects
        // word for word.
        md.write("---\nname: summary\ndescription: 一句话总结\n---\n用一句话总结: {{content}}");
    }

    // Takes things down in reverse: the agent is disposed and released while store and database
    // still exist, and only then are those reset. The agent is null if a test never got as far as
    // starting one.
    void TearDown() override
    {
        if (agent)
            base::test::wait(agent->dispose());
        agent.reset();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        base::setConsoleSinkForTesting({});
    }

    // Brings up an agent that talks to the given server. The provider argument adds settings, such
    // as a retry policy, to the fixed ones.
    void startAgent(const FakeLlmServer &server, base::Json provider = base::Json::object())
    {
        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->configurePersistence(QStringLiteral("dev-a"), &MessageStoreServiceImpl::getInstance("dev-a"));
        agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
        SkillDeviceServices services;
        // The folder is copied into the closure, so the service does not depend on the fixture's
        // member.
        services.skillsDir = [folder = skills] { return std::optional<QString>(folder); };
        agent->setSkillDeviceServices(services);
        base::test::wait(agent->initialize(QStringLiteral("emp-1")));
        // The fixed keys are written over the caller's, so a passed baseUrl or model would lose,
        // while keys not listed here, such as retry, are kept.
        provider.update(base::Json{{"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"},
                                   {"baseUrl", server.baseUrl().toStdString()}}, false);
        base::test::wait(agent->setProvider(ProviderConfig::fromMap(provider)));
        base::test::wait(agent->warmup());
        // Without the skill in the registry the scripted call would name an unknown tool, and the
        // tests would fail later for a less obvious reason.
        ASSERT_TRUE(agent->toolRegistry().contains(QStringLiteral("summary")));
    }

    // Asks for both signs of rest: the agent's status and a processor with no message in hand.
    bool idle() const { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }

    base::test::TempHome home;
    QString skills;
    std::unique_ptr<AgentImpl> agent;
};

// A folder skill's tool asks the model its own question in the middle of a
// streamed turn: that question goes out as one plain request, and its whole
// answer is the tool's result.
TEST_F(SkillModelCallTest, AFolderSkillsToolAsksTheModelInOnePlainRequest)
{
    int streamed = 0;
    FakeLlmServer server([&](const FakeLlmServer::Request &request) {
        if (!streamedRequest(request))
            return Reply{200, {kWholeAnswer}, {{"Content-Type", "application/json"}}};
        return turnReply(streamed);
    });
    startAgent(server);

    MessageInput input;
    input.content = QStringLiteral("总结一下天气");
    base::test::wait(agent->sendMessage(input));
    ASSERT_TRUE(test::waitUntil([&] { return idle(); }, 20000));

    // The turn's first round, the skill's question, then the turn's second round, which carries
    // the tool result.
    ASSERT_EQ(server.requests.size(), 3);
    const base::Json question = base::parseJson(server.requests[1].body);
    EXPECT_EQ(question["stream"], false);
    EXPECT_FALSE(question.contains("tools"));
    ASSERT_EQ(question["messages"].size(), 1u);
    EXPECT_EQ(question["messages"][0]["content"], "用一句话总结: 今天一整天都在下雨");
    QStringList answers;
    const base::Json next = base::parseJson(server.requests[2].body);
    // Picks the tool messages out of the second round's history; there must be exactly one,
    // holding the text of the plain reply.
    for (const base::Json &m : next["messages"])
        if (m.value("role", std::string()) == "tool")
            answers << QString::fromStdString(m.value("content", std::string()));
    EXPECT_EQ(answers, QStringList{QStringLiteral("下雨了")});
}

// A question whose every attempt fails reaches the turn as the skill's
// failure, not as an empty answer the model would take for the skill's.
TEST_F(SkillModelCallTest, AQuestionNoAttemptAnswersIsTheSkillsFailure)
{
    int streamed = 0;
    FakeLlmServer server([&](const FakeLlmServer::Request &request) {
        if (!streamedRequest(request))
            return Reply{503, {R"({"error":{"message":"busy"}})"}, {{"Content-Type", "application/json"}}};
        return turnReply(streamed);
    });
    // One retry means the question is tried twice. The delay of 1 ms keeps the real pause between
    // the tries short.
    startAgent(server, base::Json{{"retry", {{"maxRetries", 1}, {"baseDelayMs", 1}}}});

    MessageInput input;
    input.content = QStringLiteral("总结一下天气");
    base::test::wait(agent->sendMessage(input));
    // Four requests: the first round, two failed tries of the question and the second round. The
    // count is part of the condition because requests[3] is read next.
    ASSERT_TRUE(test::waitUntil([&] { return idle() && server.requests.size() == 4; }, 20000));

    QStringList answers;
    const base::Json next = base::parseJson(server.requests[3].body);
    for (const base::Json &m : next["messages"])
        if (m.value("role", std::string()) == "tool")
            answers << QString::fromStdString(m.value("content", std::string()));
    EXPECT_EQ(answers, QStringList{QStringLiteral("技能执行失败: 模型未返回任何内容")});
}

// The question goes to a server that takes it and never answers: the call
// still ends, by the provider's silence bound, for every provider kind, each
// attempt the retry policy allows failing the same way.
TEST(SkillModelCallBound, AQuestionNoServerAnswersEndsByTheSilenceBound)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    for (const char *kind : {"openai", "deepseek", "anthropic", "google", "ollama"}) {
        SCOPED_TRACE(kind);
        FakeLlmServer server([](const FakeLlmServer::Request &) {
            Reply reply;
            reply.silent = true;
            return reply;
        });
        // Declared before the adapter, which gets a pointer to it, so it is destroyed after the
        // adapter.
        QNetworkAccessManager network;
        LlmChatAdapter adapter;
        adapter.setSleeper([](int) -> QCoro::Task<void> { co_return; });
        // Two attempts of 200 ms silence each end well inside the 20 seconds allowed below, so
        // running into that limit means the bound did not work.
        adapter.updateProvider(base::Json{{"provider", kind},
                                          {"model", "m"},
                                          {"apiKey", "sk-test"},
                                          {"baseUrl", server.baseUrl().toStdString()},
                                          {"streamIdleTimeoutMs", 200},
                                          {"retry", {{"maxRetries", 1}, {"baseDelayMs", 1}}}},
                               &network);
        std::optional<QString> answer;
        // The closure is gone as soon as this statement ends, while the coroutine runs on. It
        // therefore captures nothing and takes its references as parameters, which are kept in the
        // coroutine's own frame.
        [](LlmChatAdapter &adapter, std::optional<QString> &answer) -> QCoro::Task<void> {
            answer = co_await adapter.invokeOnce(QStringLiteral("几点了"));
        }(adapter, answer);
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }, 20000));
        // An optional without a value would mean the call is still running; an empty string means
        // it ended with no answer.
        EXPECT_EQ(*answer, QString()) << "every attempt failed";
        // The first attempt and the single retry.
        EXPECT_EQ(server.requests.size(), 2);
    }
    base::setConsoleSinkForTesting({});
}

// Stopping the turn while its skill's question waits on a server that never
// answers ends the question too: its request is dropped and no other attempt
// follows, though the silence bound is far off.
TEST_F(SkillModelCallTest, AQuestionEndsWithItsTurn)
{
    int streamed = 0;
    FakeLlmServer server([&](const FakeLlmServer::Request &request) {
        if (streamedRequest(request))
            return turnReply(streamed);
        Reply reply;
        reply.silent = true;
        return reply;
    });
    startAgent(server);

    MessageInput input;
    input.content = QStringLiteral("总结一下天气");
    base::test::wait(agent->sendMessage(input));
    // Interrupts only once the question is known to be hanging at the server; stopping earlier
    // would test a turn that had not asked yet.
    ASSERT_TRUE(test::waitUntil([&] { return server.stalledCount() == 1; }, 20000));
    base::test::wait(agent->interrupt());
    // The count falls back to 0 when the hanging request is let go, so this waits for the server's
    // side as well as the agent's.
    ASSERT_TRUE(test::waitUntil([&] { return server.stalledCount() == 0 && idle(); }, 20000));
    // No retry settings are passed to startAgent here, so the provider's defaults hold, and a
    // further attempt would show up as a third request.
    EXPECT_EQ(server.requests.size(), 2) << "the turn and its one question";
}

} // namespace
} // namespace agent
