#include "agent/src/agent/client/anthropic_chat_client.h"
#include "agent/src/agent/client/client_retry_policy.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/testing/wait.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTcpServer>
#include <QTimer>

#include <deque>

namespace agent::test {
namespace {

using base::test::wait;
using Reply = FakeLlmServer::Reply;

QByteArray event(const QByteArray &json)
{
    const auto type = base::parseJson(json)["type"].get<std::string>();
    return "event: " + QByteArray::fromStdString(type) + "\ndata: " + json + "\n\n";
}

Reply answer(const QByteArray &text)
{
    return Reply{
        200,
        {event(R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
         event(R"({"type":"content_block_start","index":0,"content_block":{"type":"text","text":""}})"),
         event(R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + text + "\"}}"),
         event(R"({"type":"message_delta","delta":{"stop_reason":"end_turn"},"usage":{"output_tokens":2}})"),
         event(R"({"type":"message_stop"})")}};
}

Reply failure(int status, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    return Reply{status, {R"({"type":"error","error":{"type":"x","message":"busy"}})"}, std::move(headers)};
}

// A client of the loopback model with the direct chat's policy; waits are
// recorded at their full length and run a thousand times shorter.
class AnthropicRetryTest : public ::testing::Test
{
protected:
    void SetUp() override { ClientRetryPolicy::setTimeScaleForTesting(0.001); }
    void TearDown() override { ClientRetryPolicy::setTimeScaleForTesting(1.0); }

    FakeLlmServer::Handler scripted()
    {
        return [this](const FakeLlmServer::Request &) {
            if (replies.empty())
                return failure(503);
            Reply next = replies.front();
            replies.pop_front();
            return next;
        };
    }

    AnthropicChatClient client(const QString &baseUrl)
    {
        LlmClientSettings s;
        s.model = "claude";
        s.apiKey = QStringLiteral("sk-test");
        s.baseUrl = baseUrl;
        s.requestTimeoutMs = 10000;
        ClientRetryPolicy policy;
        policy.onRetry = [this](int retry, int delayMs, const QString &) { waits.append({retry, delayMs}); };
        return AnthropicChatClient(s, &_network, policy);
    }

    // The text of the answer, or "error:" and the failure's status (or kind).
    QString chat(AnthropicChatClient &c, AbortHandle abort = AbortHandle())
    {
        try {
            return wait(c.streamChat({LlmMessage::user("hi")}, {}, {}, abort)).text;
        } catch (const HttpClientError &e) {
            return QStringLiteral("error:")
                   + (e.statusCode() ? QString::number(*e.statusCode()) : HttpClientError::kindName(e.kind()));
        } catch (const std::exception &e) {
            return QStringLiteral("error:") + QString::fromUtf8(e.what());
        }
    }

    QNetworkAccessManager _network;
    std::deque<Reply> replies;
    QList<QPair<int, int>> waits;
};

TEST_F(AnthropicRetryTest, TransientFailuresAreRepeatedThreeTimesAtMostAndOthersNever)
{
    struct Case
    {
        const char *name;
        std::deque<Reply> replies;
        QString result;
        int attempts;
    };
    Reply cut = answer("半");
    cut.dropBeforeEnd = true;
    const Case cases[] = {
        {"two failures then the answer", {failure(429), failure(502), answer("好")}, "好", 3},
        {"always failing", {}, "error:503", 4},
        {"a refused request", {failure(400), answer("好")}, "error:400", 1},
        {"a bad key", {failure(401), answer("好")}, "error:401", 1},
        {"a timeout status", {failure(408), answer("好")}, "error:408", 1},
        {"a stream cut after it began", {cut, answer("好")}, "error:unknown", 1},
        {"an error event inside the stream",
         {Reply{200,
                {event(R"({"type":"message_start","message":{"usage":{"input_tokens":1,"output_tokens":1}}})"),
                 event(R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})")}},
          answer("好")},
         "error:529",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLlmServer server(scripted());
        replies = c.replies;
        waits.clear();
        AnthropicChatClient claude = client(server.baseUrl().chopped(3));
        EXPECT_EQ(chat(claude), c.result);
        EXPECT_EQ(server.requests.size(), c.attempts);
        EXPECT_EQ(waits.size(), c.attempts - 1);
        // Every attempt sends the same request.
        for (const auto &request : server.requests)
            EXPECT_EQ(request.body, server.requests.first().body);
    }
}

TEST_F(AnthropicRetryTest, WaitsDoubleFromOneSecondWithAJitterOfATenth)
{
    FakeLlmServer server(scripted());
    AnthropicChatClient claude = client(server.baseUrl().chopped(3));
    EXPECT_EQ(chat(claude), "error:503");
    ASSERT_EQ(waits.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(waits[i].first, i + 1);
        EXPECT_GE(waits[i].second, 1000 << i);
        EXPECT_LE(waits[i].second, (1100 << i));
    }
}

TEST_F(AnthropicRetryTest, RetryAfterSetsTheWaitUpToTheLongest)
{
    FakeLlmServer server(scripted());
    replies = {failure(429, {{"retry-after", "7"}}), failure(503, {{"Retry-After", "600"}}), answer("好")};
    AnthropicChatClient claude = client(server.baseUrl().chopped(3));
    EXPECT_EQ(chat(claude), "好");
    ASSERT_EQ(waits.size(), 2);
    EXPECT_GE(waits[0].second, 7000);
    EXPECT_LE(waits[0].second, 7700);
    // The server asked for ten minutes; the policy's longest wait is a minute.
    EXPECT_EQ(waits[1].second, 60000);
}

TEST_F(AnthropicRetryTest, AConnectionThatIsRefusedIsTriedFourTimes)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString url = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    AnthropicChatClient claude = client(url);
    EXPECT_EQ(chat(claude), "error:connectionError");
    EXPECT_EQ(waits.size(), 3);
}

TEST_F(AnthropicRetryTest, ACancelDuringAWaitEndsItAtOnce)
{
    ClientRetryPolicy::setTimeScaleForTesting(1.0);
    FakeLlmServer server(scripted());
    replies = {failure(429, {{"retry-after", "30"}}), answer("好")};
    AnthropicChatClient claude = client(server.baseUrl().chopped(3));
    AbortHandle abort;
    QTimer::singleShot(0, [&] {
        // Cancelled once the first attempt has failed and its wait began.
        QTimer *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
            if (!waits.isEmpty()) {
                abort.abort();
                poll->deleteLater();
            }
        });
        poll->start(5);
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(chat(claude, abort), "error:cancel");
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(server.requests.size(), 1);
    ASSERT_EQ(waits.size(), 1);
    EXPECT_GE(waits[0].second, 30000);
}

TEST_F(AnthropicRetryTest, WithoutAPolicyARequestGoesOutOnce)
{
    FakeLlmServer server(scripted());
    LlmClientSettings s;
    s.model = "claude";
    s.baseUrl = server.baseUrl().chopped(3);
    AnthropicChatClient claude(s, &_network);
    EXPECT_EQ(chat(claude), "error:503");
    EXPECT_EQ(server.requests.size(), 1);
}

} // namespace
} // namespace agent::test
