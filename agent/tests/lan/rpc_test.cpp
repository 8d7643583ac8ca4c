/*
 * Tests remote calls and streams between two in-memory peers, without sockets. An invoke on one
 * peer's manager goes through its LoopSender, which queues the message for the other peer; receive
 * there hands requests to the server and replies to the manager. Nothing arrives until the event
 * loop turns, so the tests wait on a task or run a loop of their own. Where a test has to write
 * the replies itself, a CapturingSender takes the place of the loop and only records what is sent.
 */
#include "agent/src/rpc/lan_sender.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/remote_call_server.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <qcoro/qcorotimer.h>

using namespace agent;

namespace {

// The two types need each other: a sender refers to its peer and a peer holds its sender. That is
// why sendLanMessage is defined only after Peer is complete.
struct Peer;

// Delivers each message to the peer it names on a later turn, stamping fromId
// the way the host does (or a forged one, to test the check).
class LoopSender final : public LanSender
{
public:
    explicit LoopSender(Peer &self) : _self(self) {}
    QCoro::Task<bool> sendLanMessage(LanMessage message) override;
    std::vector<Peer *> peers;
    std::optional<QString> forgeFromId;
    int sent = 0;

private:
    Peer &_self;
};

struct Peer
{
    explicit Peer(QString id, int timeoutMs = 30000)
        : deviceId(std::move(id)), sender(*this), manager(sender, deviceId, timeoutMs), server(sender, deviceId)
    {
    }

    // Stands in for the message dispatch of a device. The type is dereferenced unchecked, so every
    // message has to carry one, while a missing fromId becomes an empty string.
    void receive(const LanMessage &m)
    {
        const base::Json payload = rpc_protocol::payloadOf(m);
        switch (*m.type) {
        case LanMessageType::rpcRequest: server.handleRequest(payload, m.fromId.value_or(QString())); break;
        case LanMessageType::rpcResponse: manager.handleResponse(payload, m.fromId.value_or(QString())); break;
        case LanMessageType::rpcError: manager.handleError(payload, m.fromId.value_or(QString())); break;
        case LanMessageType::rpcStreamChunk: manager.handleStreamChunk(payload, m.fromId.value_or(QString())); break;
        case LanMessageType::rpcStreamEnd: manager.handleStreamEnd(payload, m.fromId.value_or(QString())); break;
        default: break;
        }
    }

    // Deliveries still on their way when the peer goes are dropped with it.
    QObject alive;
    // Members are built in the order they are declared, and manager and server both take the
    // sender and the id, so these two have to stay above them.
    QString deviceId;
    LoopSender sender;
    RemoteCallManager manager;
    RemoteCallServer server;
};

QCoro::Task<bool> LoopSender::sendLanMessage(LanMessage message)
{
    ++sent;
    // The stamp replaces whatever fromId the message already had, and a forged id stays in force
    // for every later send until it is reset.
    if (forgeFromId)
        message.fromId = *forgeFromId;
    else
        message.fromId = _self.deviceId;
    // A message with no target, or an empty one, goes to every peer except the sender. The target
    // is dereferenced only after the emptiness test has shown it is there. The zero timer keeps
    // receive out of the sending call, and the lambda holds its own copy of the message.
    for (Peer *peer : peers) {
        if (peer != &_self
            && (message.toDeviceId.value_or(QString()).isEmpty() || peer->deviceId == *message.toDeviceId))
            QTimer::singleShot(0, &peer->alive, [peer, message] { peer->receive(message); });
    }
    co_return true;
}

class RpcTest : public ::testing::Test
{
protected:
    RpcTest()
    {
        a.sender.peers = {&a, &b};
        b.sender.peers = {&a, &b};
        b.server.registerMethod(QStringLiteral("echo"), [](base::Json params) -> QCoro::Task<base::Json> {
            co_return base::Json{{"got", params}};
        });
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the error would leave the handler call itself instead of travelling in the
        // returned task.
        b.server.registerMethod(QStringLiteral("boom"), [](base::Json) -> QCoro::Task<base::Json> {
            throw base::Error(QStringLiteral("炸了"));
            co_return base::Json::object();
        });
    }

    // Runs the task and returns a copy of the error it ends with, so that a test can look at its
    // fields. An error of another type passes through and fails the test; a task that succeeds
    // records a failure and then throws, as there is no E to return.
    template <typename E>
    E expectFailure(QCoro::Task<base::Json> task)
    {
        try {
            base::test::wait(std::move(task));
        } catch (const E &e) {
            return e;
        }
        ADD_FAILURE() << "no failure of the expected kind";
        throw std::runtime_error("no failure");
    }

    // The calls that nobody answers run to their full timeout, so 300 ms instead of the default
    // 30000 keeps them short.
    Peer a{QStringLiteral("dev-a"), 300};
    Peer b{QStringLiteral("dev-b"), 300};
};

} // namespace

TEST_F(RpcTest, CallReturnsTheReplyMap)
{
    // The reply is a map with success, result and error, and the handler's own value sits one
    // level down under result. The pending count of 0 shows that an answered call leaves no entry
    // behind.
    base::Json reply = base::test::wait(a.manager.invoke(QStringLiteral("echo"), {{"x", 1}}, QStringLiteral("dev-b")));
    EXPECT_EQ(reply["success"], true);
    EXPECT_EQ(reply["result"]["got"], (base::Json{{"x", 1}}));
    EXPECT_TRUE(reply["error"].is_null());
    EXPECT_EQ(a.manager.pendingCount(), 0u);
}

TEST_F(RpcTest, ErrorCodes)
{
    // An unknown method and a handler that throws both come back as errors from the server, told
    // apart by code: 2001 for the first, 1999 for the second. The handler's own text follows a
    // fixed prefix.
    auto missing = expectFailure<RpcException>(a.manager.invoke(QStringLiteral("nope"), {}, QStringLiteral("dev-b")));
    EXPECT_EQ(missing.code(), 2001);
    EXPECT_EQ(missing.message(), QStringLiteral("方法未注册: nope"));
    auto failed = expectFailure<RpcException>(a.manager.invoke(QStringLiteral("boom"), {}, QStringLiteral("dev-b")));
    EXPECT_EQ(failed.code(), 1999);
    EXPECT_EQ(failed.message(), QStringLiteral("内部错误: 炸了"));
    EXPECT_EQ(failed.toString(), QStringLiteral("RpcException: [1999] 内部错误: 炸了"));
}

TEST_F(RpcTest, TimesOutWhenNobodyServes)
{
    // Unknown device, a forged sender id, and no target at all: none is served.
    auto t1 = expectFailure<RpcTimeoutError>(a.manager.invoke(QStringLiteral("echo"), {}, QStringLiteral("dev-x")));
    EXPECT_EQ(t1.message(), QStringLiteral("RPC 调用超时"));
    EXPECT_EQ(t1.durationMs(), 300);
    // This request does reach b, but under the sender id dev-c while a made it, and b must not
    // serve it.
    a.sender.forgeFromId = QStringLiteral("dev-c");
    expectFailure<RpcTimeoutError>(a.manager.invoke(QStringLiteral("echo"), {}, QStringLiteral("dev-b")));
    a.sender.forgeFromId.reset();
    expectFailure<RpcTimeoutError>(a.manager.invoke(QStringLiteral("echo"), {}, QString()));
    EXPECT_EQ(a.manager.pendingCount(), 0u);
    // b stayed silent in all three cases and did not even send an error, so each call was ended by
    // a's own timer and not by a refusal.
    EXPECT_EQ(b.sender.sent, 0);
}

namespace {

// Keeps what is sent, so a test can answer by hand.
class CapturingSender final : public LanSender
{
public:
    QCoro::Task<bool> sendLanMessage(LanMessage message) override
    {
        sent.push_back(message);
        co_return true;
    }
    QString lastRequestId() const
    {
        // Reads the newest message, so at least one must have been sent, and the id has to be
        // taken before another call goes out.
        return base::fromStd(rpc_protocol::payloadOf(sent.back())["requestId"].get<std::string>());
    }
    std::vector<LanMessage> sent;
};

} // namespace

TEST_F(RpcTest, ErrorWithoutDetailsIsUnknownAndLateRepliesAreDropped)
{
    CapturingSender sender;
    RemoteCallManager manager(sender, QStringLiteral("dev-c"), 5000);
    const QString z = QStringLiteral("dev-z");
    // The task starts running at once, which is why the request is already recorded here although
    // nobody has waited for the call yet.
    auto call = manager.invoke(QStringLiteral("m"), {}, z);
    ASSERT_EQ(sender.sent.size(), 1u);
    EXPECT_EQ(sender.sent[0].type, LanMessageType::rpcRequest);
    const QString id = sender.lastRequestId();
    // The replies are queued so that they arrive while expectFailure is waiting. The first two
    // must leave the call open: had the success for the id "other" ended it, there would be no
    // failure to return. The third matches the id but has no error details, and so yields 1999
    // with the unknown-error text.
    QTimer::singleShot(0, [&] {
        manager.handleError(base::Json{{"error", base::Json::object()}}, z); // no requestId: nothing changes
        manager.handleResponse(base::Json{{"requestId", "other"}, {"success", true}}, z);
        manager.handleError(base::Json{{"requestId", base::toStd(id)}}, z);
    });
    auto failure = expectFailure<RpcException>(std::move(call));
    EXPECT_EQ(failure.code(), 1999);
    EXPECT_EQ(failure.message(), QStringLiteral("未知错误"));
    // The call with this id has already ended, so a second answer must find nothing to complete
    // and must not bring an entry back.
    manager.handleResponse(base::Json{{"requestId", base::toStd(id)}, {"success", true}}, z);
    EXPECT_EQ(manager.pendingCount(), 0u);

    // success false reaches the caller unchanged.
    auto second = manager.invoke(QStringLiteral("m"), {}, QStringLiteral("dev-z"));
    const QString id2 = sender.lastRequestId();
    QTimer::singleShot(0, [&] {
        manager.handleResponse(
            base::Json{{"requestId", base::toStd(id2)}, {"success", false}, {"error", {{"code", 7}, {"message", "x"}}}},
            z);
    });
    // Only handleError makes the call throw. A response with success false is an ordinary return
    // value, so callers have to look at the flag themselves.
    base::Json reply = base::test::wait(std::move(second));
    EXPECT_EQ(reply["success"], false);
    EXPECT_EQ(reply["error"]["code"], 7);
    EXPECT_TRUE(reply["result"].is_null());
}

TEST_F(RpcTest, DisposeFailsPendingCallsAndStreams)
{
    CapturingSender sender;
    RemoteCallManager manager(sender, QStringLiteral("dev-c"), 5000);
    const QString z = QStringLiteral("dev-z");
    auto call = manager.invoke(QStringLiteral("m"), {}, z);
    RpcStreamHandle handle = manager.invokeStreamWithId({}, QStringLiteral("dev-z"));
    std::optional<QString> streamError;
    handle.stream->listen([](const RpcStreamEvent &) {},
                          [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const base::Error &err) {
            streamError = err.message();
        }
    });
    // Queued so that dispose strikes while the call below is being waited for. The same error has
    // to reach the waiting call and the stream's error callback.
    QTimer::singleShot(0, [&] { manager.dispose(); });
    try {
        base::test::wait(std::move(call));
        ADD_FAILURE();
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("RemoteCallManager 已释放"));
    }
    EXPECT_EQ(streamError, QStringLiteral("RemoteCallManager 已释放"));
    EXPECT_TRUE(handle.stream->isClosed());
    // A second dispose must be harmless. After it, invoke reports the error through its task,
    // while invokeStreamWithId throws straight from the call; the unchanged count shows that
    // neither sent anything.
    manager.dispose();
    const auto sentBefore = sender.sent.size();
    EXPECT_THROW(base::test::wait(manager.invoke(QStringLiteral("m"), {}, QStringLiteral("dev-z"))), base::Error);
    EXPECT_THROW(manager.invokeStreamWithId({}, QStringLiteral("dev-z")), base::Error);
    EXPECT_EQ(sender.sent.size(), sentBefore);
}

TEST_F(RpcTest, PlainHandlersGetParamsAsSentAndRequestsReadDefaults)
{
    base::Json plainParams;
    b.server.registerMethod(QStringLiteral("plain"), [&](base::Json params) -> QCoro::Task<base::Json> {
        plainParams = params;
        co_return base::Json::object();
    });
    base::test::wait(a.manager.invoke(QStringLiteral("plain"), {{"k", "v"}}, QStringLiteral("dev-b")));
    // Exact equality matters here: a plain handler sees no added keys, whereas a stream handler
    // also finds _requestId and _fromDeviceId in its params.
    EXPECT_EQ(plainParams, (base::Json{{"k", "v"}}));
    // Request without params or timeout reads with defaults.
    RpcRequest r = RpcRequest::fromJson(
        base::Json{{"requestId", "r"}, {"method", "m"}, {"fromDeviceId", "a"}, {"toDeviceId", ""}});
    EXPECT_EQ(r.timeout, 30000);
    EXPECT_EQ(r.params, base::Json::object());
    EXPECT_THROW(RpcRequest::fromJson(base::Json{{"method", "m"}}), std::exception);
}

TEST_F(RpcTest, SenderMethodsLearnWhoAskedAndPlainParamsStayAsSent)
{
    QString asker;
    base::Json seen;
    b.server.registerSenderMethod(QStringLiteral("whoAsks"),
                                  [&](base::Json params, QString sender) -> QCoro::Task<base::Json> {
                                      seen = params;
                                      asker = sender;
                                      co_return base::Json{{"ok", true}};
                                  });
    const base::Json reply = base::test::wait(
        a.manager.invoke(QStringLiteral("whoAsks"), {{"k", "v"}}, QStringLiteral("dev-b")));
    EXPECT_EQ(asker, QStringLiteral("dev-a"));
    EXPECT_EQ(seen, (base::Json{{"k", "v"}}));
    EXPECT_TRUE(reply["result"]["ok"].get<bool>());
}

TEST_F(RpcTest, StreamsChunksAndEnd)
{
    base::Json seenParams;
    b.server.registerStream([&](base::Json params) {
        seenParams = params;
        auto stream = RpcStream::create();
        // The events are added on a later turn, after the handler has returned the stream, so the
        // server has had its chance to listen to it.
        QTimer::singleShot(0, [stream] {
            stream->add(RpcStreamEvent::ofChunk(QStringLiteral("one")));
            stream->add(RpcStreamEvent::ofChunk(QString()));
            stream->add(RpcStreamEvent{});
            stream->add(RpcStreamEvent::done(base::Json::object()));
            stream->close();
        });
        return stream;
    });
    RpcStreamHandle handle = a.manager.invokeStreamWithId({{"path", "/x"}}, QStringLiteral("dev-b"));
    std::vector<RpcStreamEvent> events;
    bool done = false;
    handle.stream->listen([&](const RpcStreamEvent &e) { events.push_back(e); }, {}, [&] { done = true; });
    // The loop ends either when the 5 ms poll sees done or at the 2 s guard, and the assertion
    // after it tells which. Of the four events added, three arrive: the empty chunk is passed on,
    // the event with neither chunk nor end is not.
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    ASSERT_TRUE(done);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].chunk, QStringLiteral("one"));
    EXPECT_EQ(events[1].chunk, QString());
    EXPECT_TRUE(events[2].isDone);
    EXPECT_EQ(*events[2].result, base::Json::object());
    EXPECT_EQ(seenParams["_requestId"], base::toStd(handle.requestId));
    EXPECT_EQ(seenParams["_fromDeviceId"], "dev-a");
    EXPECT_EQ(seenParams["path"], "/x");
    EXPECT_EQ(a.manager.streamCount(), 0u);
}

TEST_F(RpcTest, StreamErrorsReachTheCaller)
{
    // The handler throws before there is any stream, so the error has to travel back as a message.
    // The caller gets it first as an RpcException and then sees the stream close.
    b.server.registerStream(
        [](base::Json) -> std::shared_ptr<RpcStream> { throw base::Error(QStringLiteral("无法打开")); });
    RpcStreamHandle handle = a.manager.invokeStreamWithId({}, QStringLiteral("dev-b"));
    std::optional<QString> error;
    int code = 0;
    bool closed = false;
    handle.stream->listen(
        {[](const RpcStreamEvent &) {}},
        [&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const RpcException &r) {
            error = r.message();
            code = r.code();
        }
        },
        [&] { closed = true; });
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (closed)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
    EXPECT_TRUE(closed);
    EXPECT_EQ(code, 1999);
    EXPECT_EQ(error, QStringLiteral("流式处理启动失败: 无法打开"));
}

TEST_F(RpcTest, CancelForgetsTheStream)
{
    RpcStreamHandle handle = a.manager.invokeStreamWithId({}, QStringLiteral("dev-b"));
    EXPECT_EQ(a.manager.streamCount(), 1u);
    // Cancelling removes the entry at once, without waiting for the other side. No event loop runs
    // in this test, so the late chunk is handed in directly; its id is no longer known and it must
    // be ignored.
    handle.stream->cancel();
    EXPECT_EQ(a.manager.streamCount(), 0u);
    a.manager.handleStreamChunk(base::Json{{"requestId", base::toStd(handle.requestId)}, {"chunk", "late"}},
                                QStringLiteral("dev-b"));
}
