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

namespace agent {
namespace {

using test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;

// A folder skill's tool asks the model its own question in the middle of a
// streamed turn: that question goes out as one plain request, and its whole
// answer is the tool's result.
TEST(SkillModelCallTest, AFolderSkillsToolAsksTheModelInOnePlainRequest)
{
    base::setConsoleSinkForTesting([](const QString &) {});
    DatabaseManager::resetForTesting();
    MessageStoreServiceImpl::resetForTesting();
    base::test::TempHome home;
    QDir().mkpath(home.file("db"));
    base::test::wait(DatabaseManager::getInstance("dev-a").initialize(home.file("db")));
    const QString skills = home.file("skills");
    QDir().mkpath(skills + QStringLiteral("/summary"));
    QFile md(skills + QStringLiteral("/summary/SKILL.md"));
    ASSERT_TRUE(md.open(QIODevice::WriteOnly));
    md.write("---\nname: summary\ndescription: 一句话总结\n---\n用一句话总结: {{content}}");
    md.close();

    int streamed = 0;
    FakeLlmServer server([&](const FakeLlmServer::Request &request) {
        if (!base::parseJson(request.body).value("stream", false))
            return Reply{200, {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"下雨了"},"finish_reason":"stop"}]})"},
                         {{"Content-Type", "application/json"}}};
        if (streamed++ == 0)
            return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":"call_0","type":"function","function":{"name":"summary","arguments":"{\"content\":\"今天一整天都在下雨\"}"}}]}}]})",
                                                  R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})", "[DONE]"})};
        return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好的"}}]})",
                                              R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    });
    auto adapter = std::make_shared<LlmChatAdapter>();
    adapter->configurePersistence(QStringLiteral("dev-a"), &MessageStoreServiceImpl::getInstance("dev-a"));
    auto agent = std::make_unique<AgentImpl>(adapter, QStringLiteral("dev-a"), QStringLiteral("emp-1"));
    SkillDeviceServices services;
    services.skillsDir = [skills] { return std::optional<QString>(skills); };
    agent->setSkillDeviceServices(services);
    base::test::wait(agent->initialize(QStringLiteral("emp-1")));
    base::test::wait(agent->setProvider(ProviderConfig::fromMap(base::Json{
        {"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"}, {"baseUrl", server.baseUrl().toStdString()}})));
    base::test::wait(agent->warmup());
    ASSERT_TRUE(agent->toolRegistry().contains(QStringLiteral("summary")));

    MessageInput input;
    input.content = QStringLiteral("总结一下天气");
    base::test::wait(agent->sendMessage(input));
    ASSERT_TRUE(test::waitUntil(
        [&] { return agent->status() == AgentStatus::idle && !agent->processor()->currentMessageId(); }, 20000));

    ASSERT_EQ(server.requests.size(), 3);
    const base::Json question = base::parseJson(server.requests[1].body);
    EXPECT_EQ(question["stream"], false);
    EXPECT_FALSE(question.contains("tools"));
    ASSERT_EQ(question["messages"].size(), 1u);
    EXPECT_EQ(question["messages"][0]["content"], "用一句话总结: 今天一整天都在下雨");
    QStringList answers;
    const base::Json next = base::parseJson(server.requests[2].body);
    for (const base::Json &m : next["messages"])
        if (m.value("role", std::string()) == "tool")
            answers << QString::fromStdString(m.value("content", std::string()));
    EXPECT_EQ(answers, QStringList{QStringLiteral("下雨了")});

    base::test::wait(agent->dispose());
    agent.reset();
    MessageStoreServiceImpl::resetForTesting();
    DatabaseManager::resetForTesting();
    base::setConsoleSinkForTesting({});
}

} // namespace
} // namespace agent
