/*
 * Runs AIConnectionTester against a loopback server with scripted replies and checks the message
 * and success flag it reports. Three requests go out with one provider configuration and meet a
 * good answer, an empty answer and an HTTP error; the first request body is then checked for
 * defaults. Incomplete configurations are tried last and must fail before anything reaches the
 * server.
 */
#include "app/service/ai/ai_connection_tester.h"

#include "agent/tests/fakes/fake_llm_server.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using agent::test::FakeLlmServer;

TEST(AIConnectionTesterTest, SendsHelloAndReportsTheOutcome)
{
    QList<QByteArray> bodies;
    // Replies are used up in order, one per request, and must line up with the rows of expected.
    QList<FakeLlmServer::Reply> replies{
        FakeLlmServer::Reply{200, {R"({"choices":[{"index":0,"message":{"role":"assistant","content":"hi"},"finish_reason":"stop"}]})"},
                             {{"Content-Type", "application/json"}}},
        FakeLlmServer::Reply{200, {R"({"choices":[{"index":0,"message":{"role":"assistant","content":""},"finish_reason":"stop"}]})"},
                             {{"Content-Type", "application/json"}}},
        FakeLlmServer::Reply{401, {R"({"error":{"message":"bad key"}})"}, {{"Content-Type", "application/json"}}},
    };
    FakeLlmServer server([&](const FakeLlmServer::Request &r) {
        bodies.append(r.body);
        return replies.takeFirst();
    });
    // Model and token limit are left unset, so the body checked below shows the defaults.
    AIProviderConfig c;
    c.type = AIProviderType::openai;
    c.apiKey = QStringLiteral("sk-x");
    c.baseUrl = server.baseUrl();
    // Status 200 is not enough: the second reply has empty content and counts as a failure. The
    // third carries both the status and the server's own message.
    const struct { const char *message; bool success; } expected[] = {
        {"连接成功，模型响应正常", true}, {"API返回空响应", false}, {"连接测试失败: HTTP 401: bad key", false}};
    for (const auto &e : expected) {
        const auto r = base::test::wait(AIConnectionTester::testFromProviderConfig(c));
        EXPECT_EQ(r.message, QString::fromUtf8(e.message));
        EXPECT_EQ(r.success, e.success);
    }
    const base::Json first = base::parseJson(bodies.first());
    EXPECT_EQ(first["model"], "gpt-4o-mini");
    EXPECT_EQ(first["messages"], base::Json::parse(R"([{"role":"user","content":"hello"}])"));
    EXPECT_EQ(first["max_tokens"], 1024);

    AIConfigInfo noKey;
    noKey.type = AIProviderType::anthropic;
    EXPECT_EQ(base::test::wait(AIConnectionTester::testFromConfigInfo(noKey)).message, "配置验证失败，请检查必填项");
    // The false skips the general validation, so the more specific message for the missing field
    // comes through.
    EXPECT_EQ(base::test::wait(AIConnectionTester::testFromConfigInfo(noKey, false)).message, "API密钥未设置");
    AIConfigInfo ollama;
    ollama.type = AIProviderType::ollama;
    EXPECT_EQ(base::test::wait(AIConnectionTester::testFromConfigInfo(ollama, false)).message, "Ollama服务地址未设置");
    // Still the three requests from the loop.
    EXPECT_EQ(bodies.size(), 3);
}
