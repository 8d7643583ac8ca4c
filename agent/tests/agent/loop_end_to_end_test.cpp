#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/llm_client_factory.h"
#include "agent/src/agent/tool/builtin/table_tool.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/tool/wait_within.h"

#include <QNetworkAccessManager>

#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using test::FakeLlmServer;
using Reply = FakeLlmServer::Reply;

QByteArray toolCallChunk(const char *id, const char *arguments)
{
    return QByteArray(R"({"choices":[{"index":0,"delta":{"tool_calls":[{"index":0,"id":")") + id
           + R"(","type":"function","function":{"name":"probe","arguments":)" + arguments + R"(}}]}}]})";
}

TEST(LoopEndToEndTest, TwoToolRoundsThenAnAnswerThroughTheOpenAiClient)
{
    int served = 0;
    FakeLlmServer server([&served](const auto &) {
        const int n = served++;
        if (n < 2) {
            return Reply{200, FakeLlmServer::sse({toolCallChunk(n == 0 ? "c1" : "c2", n == 0 ? R"("{\"i\":1}")" : R"("{\"i\":2}")"),
                                                  R"({"choices":[{"index":0,"delta":{},"finish_reason":"tool_calls"}]})",
                                                  "[DONE]"})};
        }
        return Reply{200, FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"两次都好了"}}]})",
                                              R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                              R"({"choices":[],"usage":{"prompt_tokens":20,"completion_tokens":4}})",
                                              "[DONE]"})};
    });

    ProviderConfig config = ProviderConfig::fromMap(base::Json{
        {"provider", "openai"}, {"model", "gpt-4o"}, {"apiKey", "sk-test"}, {"baseUrl", server.baseUrl().toStdString()}});
    QNetworkAccessManager network;
    LlmChatAdapter adapter;
    adapter.setChatCapability(std::shared_ptr<LlmChatClient>(createLlmClient(config, &network)), config);
    base::test::wait(adapter.initSession(QStringLiteral("emp-e2e")));
    auto registry = std::make_shared<ToolRegistry>();
    QList<int> seen;
    ToolSpec spec;
    spec.name = QStringLiteral("probe");
    spec.description = QStringLiteral("probe");
    spec.inputJsonSchema = base::Json{{"type", "object"}, {"properties", {{"i", {{"type", "integer"}}}}}};
    spec.handler = [&seen](base::Json args) -> QCoro::Task<tool::ToolResult> {
        seen << args.value("i", 0);
        co_return tool::ToolResult::success(QStringLiteral("第%1次").arg(args.value("i", 0)));
    };
    registry->registerTool(std::make_shared<TableTool>(std::move(spec)));
    adapter.setToolRegistry(registry);
    QList<LlmUsage> usages;
    adapter.onUsage = [&usages](const LlmUsage &u) { usages << u; };

    QList<StreamResponse> items;
    auto task = [&]() -> QCoro::Task<int> {
        co_await adapter.streamMessage(MessageInput{QStringLiteral("试两次"), std::nullopt},
                                       [&](const StreamResponse &r) { items << r; });
        co_return 0;
    };
    test::waitWithin(task(), 20000);

    EXPECT_EQ(seen, QList<int>({1, 2}));
    ASSERT_EQ(server.requests.size(), 3);
    const auto body = base::parseJson(server.requests[2].body);
    int toolMessages = 0;
    for (const auto &m : body["messages"])
        toolMessages += m.value("role", std::string()) == "tool" ? 1 : 0;
    EXPECT_EQ(toolMessages, 2);
    EXPECT_EQ(body["tools"][0]["function"]["name"], "probe");
    ASSERT_FALSE(items.isEmpty());
    EXPECT_TRUE(items.last().isDone == true && !items.last().error);
    EXPECT_EQ(items[items.size() - 2].content, QStringLiteral("两次都好了"));
    ASSERT_FALSE(usages.isEmpty());
    EXPECT_EQ(usages.last(), (LlmUsage{20, 4}));
}

} // namespace
} // namespace agent
