#include "app/service/ai/anthropic_provider.h"

#include "agent/src/agent/client/client_retry_policy.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "app/tests/service/ai/llm_transcripts.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tavrio;
using agent::test::FakeLlmServer;
using namespace tavrio::test;

namespace {

// The direct chat's Anthropic provider against a loopback model whose answers
// are scripted; the client's waits run a thousand times shorter.
class AnthropicRetryProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        agent::ClientRetryPolicy::setTimeScaleForTesting(0.001);
        base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
    }
    void TearDown() override
    {
        agent::ClientRetryPolicy::setTimeScaleForTesting(1.0);
        base::setConsoleSinkForTesting({});
    }

    std::unique_ptr<AnthropicProvider> provider()
    {
        auto p = std::make_unique<AnthropicProvider>();
        AIProviderConfig c;
        c.apiKey = QStringLiteral("sk-test");
        c.baseUrl = server.baseUrl().chopped(3);
        c.model = QStringLiteral("m1");
        base::test::wait(p->initialize(c));
        return p;
    }

    QString turn(AnthropicProvider &p)
    {
        QStringList steps;
        base::test::wait(p.streamChat(
            {ChatMessage::user(QStringLiteral("你好"))}, QStringLiteral("系统"), {},
            [&](const StreamChatResponse &s) {
            steps.append(s.error    ? QStringLiteral("error:") + *s.error
                         : s.isDone ? QStringLiteral("done")
                                    : QStringLiteral("text:") + s.content);
            return !s.isDone && !s.error;
            },
            agent::AbortHandle()));
        return steps.join(u'|');
    }

    std::deque<Reply> replies;
    QStringList console;
    FakeLlmServer server{[this](const FakeLlmServer::Request &) {
        if (replies.empty())
            return status(503);
        Reply next = replies.front();
        replies.pop_front();
        return next;
    }};
};

TEST_F(AnthropicRetryProviderTest, ATurnRidesOutTwoTransientFailures)
{
    replies = {status(429), status(500), anText("你好呀")};
    auto p = provider();
    EXPECT_EQ(turn(*p), "text:你好呀|done");
    EXPECT_EQ(server.requests.size(), 3);
}

TEST_F(AnthropicRetryProviderTest, AFailureThatStaysEndsTheTurnAfterFourAttempts)
{
    auto p = provider();
    EXPECT_EQ(turn(*p), "error:Request failed: HTTP 503: refused");
    EXPECT_EQ(server.requests.size(), 4);
    EXPECT_EQ(console.filter(QStringLiteral("Stream chat error: HTTP 503")).size(), 1);
}

TEST_F(AnthropicRetryProviderTest, ARefusedRequestIsSentOnceAndTitlesRetryToo)
{
    replies = {status(400)};
    auto p = provider();
    EXPECT_EQ(turn(*p), "error:Request failed: HTTP 400: refused");
    EXPECT_EQ(server.requests.size(), 1);

    replies = {status(529), anText("标题")};
    EXPECT_EQ(base::test::wait(p->simpleChat(QStringLiteral("起个标题"), QStringLiteral("系统"))), "标题");
    EXPECT_EQ(server.requests.size(), 3);
}

} // namespace
