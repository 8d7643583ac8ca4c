#include "agent/src/jsonrpc/json_rpc_endpoint.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>

namespace agent::jsonrpc {
namespace {

TEST(JsonRpcMessageTest, RoundTripsAndRejectsMalformedMessages)
{
    const base::Json good[] = {
        JsonRpcMessage::makeRequest(7, QStringLiteral("tools/list"), base::Json::object()).toJson(),
        JsonRpcMessage::makeRequest("a", QStringLiteral("ping")).toJson(),
        JsonRpcMessage::makeNotification(QStringLiteral("notifications/initialized")).toJson(),
        JsonRpcMessage::makeResponse(7, {{"tools", base::Json::array()}}).toJson(),
        JsonRpcMessage::makeError(7, kMethodNotFound, QStringLiteral("no"), {{"x", 1}}).toJson(),
    };
    for (const auto &json : good)
        EXPECT_EQ(JsonRpcMessage::fromJson(json).toJson(), json) << json.dump();

    const char *bad[] = {
        R"({"id":1,"method":"x"})",                 // no version
        R"({"jsonrpc":"1.0","id":1,"method":"x"})",
        R"({"jsonrpc":"2.0","id":1.5,"method":"x"})",
        R"({"jsonrpc":"2.0","id":1,"method":3})",
        R"({"jsonrpc":"2.0","id":1,"method":"x","params":"text"})",
        R"({"jsonrpc":"2.0","id":1})",
        R"([1])",
    };
    for (const char *text : bad)
        EXPECT_THROW(JsonRpcMessage::fromJson(base::Json::parse(text)), JsonRpcError) << text;
}

// Two endpoints wired back to back, each delivering on a later event-loop turn.
struct Pair
{
    std::unique_ptr<JsonRpcEndpoint> a;
    std::unique_ptr<JsonRpcEndpoint> b;
    QList<base::Json> sentByA;

    Pair()
    {
        a = std::make_unique<JsonRpcEndpoint>([this](const base::Json &m) -> QCoro::Task<void> {
            sentByA << m;
            auto *target = b.get();
            QMetaObject::invokeMethod(target, [target, m] { target->handleIncoming(m); }, Qt::QueuedConnection);
            co_return;
        });
        b = std::make_unique<JsonRpcEndpoint>([this](const base::Json &m) -> QCoro::Task<void> {
            auto *target = a.get();
            QMetaObject::invokeMethod(target, [target, m] { target->handleIncoming(m); }, Qt::QueuedConnection);
            co_return;
        });
    }
};

TEST(JsonRpcEndpointTest, RequestsMeetTheirAnswersAndErrors)
{
    Pair pair;
    pair.b->setRequestHandler(QStringLiteral("add"), [](const base::Json &p) -> QCoro::Task<base::Json> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(p.value("delay", 0)));
        co_return base::Json{{"sum", p.at("x").get<int>() + p.at("y").get<int>()}};
    });
    pair.b->setRequestHandler(QStringLiteral("fail"), [](const base::Json &) -> QCoro::Task<base::Json> {
        throw JsonRpcError(kInvalidParams, QStringLiteral("bad x"));
        co_return base::Json();
    });
    int notified = 0;
    pair.b->setNotificationHandler(QStringLiteral("note"), [&](const base::Json &) { ++notified; });

    // The slower request is answered last; each result still reaches its own caller.
    auto slow = pair.a->request(QStringLiteral("add"), {{"x", 1}, {"y", 2}, {"delay", 30}}, std::chrono::seconds(5));
    auto fast = pair.a->request(QStringLiteral("add"), {{"x", 5}, {"y", 5}}, std::chrono::seconds(5));
    EXPECT_EQ(base::test::wait(std::move(fast)).at("sum"), 10);
    EXPECT_EQ(base::test::wait(std::move(slow)).at("sum"), 3);

    struct Case { const char *method; int code; };
    for (const Case c : {Case{"fail", kInvalidParams}, Case{"missing", kMethodNotFound}}) {
        try {
            base::test::wait(pair.a->request(QString::fromUtf8(c.method), base::Json::object(), std::chrono::seconds(5)));
            ADD_FAILURE() << c.method;
        } catch (const JsonRpcError &e) {
            EXPECT_EQ(e.code(), c.code) << c.method;
        }
    }
    base::test::wait(pair.a->notify(QStringLiteral("note")));
    base::test::wait([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(10)); }());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(pair.a->pendingCount(), 0);
}

TEST(JsonRpcEndpointTest, UnansweredRequestsTimeOutOrFailWhenTheLinkGoes)
{
    JsonRpcEndpoint lonely([](const base::Json &) -> QCoro::Task<void> { co_return; });
    EXPECT_THROW(base::test::wait(lonely.request(QStringLiteral("x"), nullptr, std::chrono::milliseconds(20))),
                 std::runtime_error);
    EXPECT_EQ(lonely.pendingCount(), 0);

    auto waiting = lonely.request(QStringLiteral("y"), nullptr, std::chrono::seconds(30));
    lonely.failPending(QStringLiteral("gone"));
    try {
        base::test::wait(std::move(waiting), std::chrono::seconds(2));
        ADD_FAILURE();
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "gone");
    }
    // An answer to an unknown id is dropped; a stray error is answered only with an error, never a crash.
    lonely.handleIncoming(JsonRpcMessage::makeResponse(999, base::Json::object()).toJson());
    lonely.handleIncoming(base::Json::parse(R"([{"jsonrpc":"2.0","id":1}, 5])"));
}

TEST(JsonRpcEndpointTest, RequestsAreTimedFromTheSendAndEndWithAFailedSend)
{
    // A send that lasts past the time-out (a POST whose stream stays open), one that
    // fails later, and one whose answer comes while it still runs.
    struct Case { const char *name; int sendMs; bool sendFails; bool answers; qint64 minMs; qint64 maxMs; const char *error; };
    const Case cases[] = {
        {"send outlasts the time-out", 5000, false, false, 250, 2000, "请求超时: m"},
        {"send fails", 50, true, false, 0, 250, "cut"},
        {"answer before the send ends", 5000, false, true, 0, 250, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<JsonRpcEndpoint> endpoint;
        endpoint = std::make_unique<JsonRpcEndpoint>([&endpoint, c](const base::Json &m) -> QCoro::Task<void> {
            if (c.answers) {
                auto *target = endpoint.get();
                const auto answer = JsonRpcMessage::makeResponse(m["id"], base::Json::object()).toJson();
                QMetaObject::invokeMethod(target, [target, answer] { target->handleIncoming(answer); }, Qt::QueuedConnection);
            }
            co_await QCoro::sleepFor(std::chrono::milliseconds(c.sendMs));
            if (c.sendFails)
                throw std::runtime_error("cut");
        });
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            base::test::wait(endpoint->request(QStringLiteral("m"), nullptr, std::chrono::milliseconds(300)));
        } catch (const std::runtime_error &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_GE(clock.elapsed(), c.minMs);
        EXPECT_LE(clock.elapsed(), c.maxMs);
        EXPECT_EQ(endpoint->pendingCount(), 0);
    }
}

} // namespace
} // namespace agent::jsonrpc
