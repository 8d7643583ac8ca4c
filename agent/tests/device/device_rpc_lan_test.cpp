/*
 * Drives device methods end to end in one process: a RemoteCallManager on dev-a sends a call
 * through the loopback host, dev-b's client passes it to a RemoteCallServer, and the reply comes
 * back through dev-a's message signal to the waiting call. The fixture wires both ends by hand, so
 * tests use result() or errorCode() and block until the answer is in. File contents take a second
 * path, as binary frames collected in a vector. Setup order matters: database, host, clients,
 * handler, then the signal connections that let requests in.
 */
#include "agent/src/agent/rpc/agent_rpc_methods.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/lan_binary_channel.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/remote_call_server.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/rpc/rpc_stream.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace agent {
namespace {

using base::Json;
namespace m = agent_rpc_method;

// No agent runs on this device, and none may be started: the store-only and
// host methods must answer without one.
class NoLanAgents final : public LocalAgentSource
{
public:
    // Counts requests for an agent, so a method that asks for one shows up even if it swallows the
    // error thrown below.
    int ensureCalls = 0;
    QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString) override
    {
        ++ensureCalls;
        // Throwing makes a method that needs an agent fail at once instead of carrying on with a
        // null pointer.
        throw base::Error(QStringLiteral("no agents here"));
        // Not reached, but it makes the function a coroutine: the error is then kept in the task
        // and rethrown where the task is awaited, not thrown out of the call itself.
        co_return nullptr;
    }
    AgentImpl *getLocalAgent(const QString &) const override { return nullptr; }
    int localAgentCount() const override { return 0; }
};

// Device dev-b serves its methods over a real loopback host; dev-a is a
// paired peer of the space.
class DeviceRpcLanTest : public test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::LanLoopbackTest::SetUp();
        // Database managers are reached through a static getInstance, so they are reset here to
        // keep an earlier test's database from being used under the same device id.
        DatabaseManager::resetForTesting();
        const QString dbFolder = _home->file(QStringLiteral("db-b"));
        QDir().mkpath(dbFolder);
        // Waits until the database is ready, since the tests and the handler's store methods use
        // it from here on.
        base::test::wait(DatabaseManager::getInstance(QStringLiteral("dev-b")).initialize(dbFolder));

        // The host has to be listening before either client can connect to it.
        startHost(hostSettings());
        LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
        LanClientServiceImpl &b = connectedClient(QStringLiteral("dev-b"));
        handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), agents,
                                                     _home->file(QStringLiteral("skills")));
        server = std::make_unique<RemoteCallServer>(b, QStringLiteral("dev-b"));
        channel = std::make_unique<LanBinaryChannel>(b);
        // The handler gets a raw pointer while the fixture keeps ownership, so the channel has to
        // live as long as the handler uses it.
        handler->setBinaryChannel(channel.get());
        // The streaming test puts its file under this folder and asks for it by absolute path.
        handler->fileRoots().addFolder(_home->file(QStringLiteral("shared")));
        // Registration comes before the connection on dev-b's client below, so the first request
        // already finds its method.
        handler->registerAll(*server);
        calls = std::make_unique<RemoteCallManager>(a, QStringLiteral("dev-a"));
        // Stands in for the dispatcher of dev-a: four message types go to the matching handler of
        // the call manager and any other type is dropped. A message without a sender is passed on
        // with an empty id.
        QObject::connect(&a, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &msg) {
            const Json payload = rpc_protocol::payloadOf(msg);
            if (msg.type == LanMessageType::rpcResponse)
                calls->handleResponse(payload, msg.fromId.value_or(QString()));
            else if (msg.type == LanMessageType::rpcError)
                calls->handleError(payload, msg.fromId.value_or(QString()));
            else if (msg.type == LanMessageType::rpcStreamChunk)
                calls->handleStreamChunk(payload, msg.fromId.value_or(QString()));
            else if (msg.type == LanMessageType::rpcStreamEnd)
                calls->handleStreamEnd(payload, msg.fromId.value_or(QString()));
        });
        // Frames arrive by a signal of their own and bypass the call manager, so their arrival is
        // not tied to the end of the stream.
        QObject::connect(&a, &LanClientServiceImpl::binaryChunkReceived, &_context,
                         [this](const BinaryChunkEvent &event) { frames.push_back(event); });
        QObject::connect(&b, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &msg) {
            if (msg.type != LanMessageType::rpcRequest)
                return;
            // Noted before the server looks at the method, so a request that ends in an error
            // still leaves its sender here.
            requestsFrom << msg.fromId.value_or(QString());
            server->handleRequest(rpc_protocol::payloadOf(msg), msg.fromId.value_or(QString()));
        });
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed SetUp, so either pointer may still be null.
        if (server)
            server->dispose();
        if (calls)
            calls->dispose();
        // With both ends disposed, the event loop gets a moment to finish queued work while the
        // objects still exist. The server goes before the handler whose methods were registered on
        // it.
        test::settle(20);
        server.reset();
        calls.reset();
        handler.reset();
        DatabaseManager::resetForTesting();
        test::LanLoopbackTest::TearDown();
    }

    // Calls dev-b from dev-a and unwraps the reply: {"success": true, "result": {"clearSeq": 42}}
    // yields {"clearSeq": 42}. A missing result becomes an empty object. An RpcException is not
    // caught and fails the test.
    Json result(const QString &method, Json params)
    {
        const Json reply = base::test::wait(calls->invoke(method, std::move(params), QStringLiteral("dev-b")));
        EXPECT_TRUE(reply.value("success", false)) << reply.dump();
        return reply.value("result", Json::object());
    }

    // Returns the code of the RpcException, or 0 when the call succeeds. Other exception types
    // pass through and fail the test.
    int errorCode(const QString &method, Json params)
    {
        try {
            base::test::wait(calls->invoke(method, std::move(params), QStringLiteral("dev-b")));
        } catch (const RpcException &e) {
            return e.code();
        }
        return 0;
    }

    DatabaseManager &db() { return DatabaseManager::getInstance(QStringLiteral("dev-b")); }

    NoLanAgents agents;
    // TearDown resets this explicitly. By member order alone the channel would be destroyed first,
    // while the handler still held its pointer.
    std::unique_ptr<DeviceRpcHandler> handler;
    std::unique_ptr<LanBinaryChannel> channel;
    std::vector<BinaryChunkEvent> frames;
    std::unique_ptr<RemoteCallServer> server;
    std::unique_ptr<RemoteCallManager> calls;
    // One entry per request that reached dev-b, in arrival order, repeats included.
    QStringList requestsFrom;
};

TEST_F(DeviceRpcLanTest, TodosAndSpecsOfAnEmployeeReachAPairedPeer)
{
    TodoStore todos(db());
    TodoTopicEntity topic;
    topic.id = QStringLiteral("t1");
    topic.employeeId = QStringLiteral("emp-1");
    topic.title = QStringLiteral("发布");
    base::test::wait(todos.saveTopic(topic));
    TodoTaskItemEntity item;
    item.id = QStringLiteral("i1");
    item.employeeId = QStringLiteral("emp-1");
    item.topicId = QStringLiteral("t1");
    item.title = QStringLiteral("写说明");
    base::test::wait(todos.saveTaskItem(item));
    SpecItemEntity spec;
    spec.id = QStringLiteral("s1");
    spec.employeeId = QStringLiteral("emp-1");
    spec.title = QStringLiteral("规格");
    base::test::wait(SpecStore(db()).save(spec));
    // A second topic that differs in id and employee: without the filter by employee, the reply
    // would hold two topics instead of one.
    TodoTopicEntity other = topic;
    other.id = QStringLiteral("t2");
    other.employeeId = QStringLiteral("emp-2");
    base::test::wait(todos.saveTopic(other));

    const Json got = result(QStringLiteral("hostGetTodos"), Json{{"employeeId", "emp-1"}});
    ASSERT_EQ(got["topics"].size(), 1u);
    EXPECT_EQ(TodoTopicEntity::fromMap(got["topics"][0]).title, QStringLiteral("发布"));
    ASSERT_EQ(got["taskItems"].size(), 1u);
    EXPECT_EQ(TodoTaskItemEntity::fromMap(got["taskItems"][0]).topicId, QStringLiteral("t1"));
    const Json specs = result(QStringLiteral("hostGetSpecs"), Json{{"employeeId", "emp-1"}});
    ASSERT_EQ(specs["specs"].size(), 1u);
    EXPECT_EQ(SpecItemEntity::fromMap(specs["specs"][0]).id, QStringLiteral("s1"));
    // The list is expected to be empty even though dev-a and dev-b are both connected to the host.
    EXPECT_TRUE(result(QStringLiteral("getOnlineDevices"), Json::object())["devices"].empty());
    EXPECT_EQ(errorCode(QStringLiteral("hostGetTodos"), Json::object()), rpc_protocol::internalError);
}

TEST_F(DeviceRpcLanTest, StoreMethodsAndPingAnswerWithoutStartingAnAgent)
{
    // Before anything is stored the value is JSON null rather than 0, so a caller can tell "not
    // set" from a real sequence number.
    EXPECT_TRUE(result(m::getClearSeq, Json{{"employeeId", "emp-1"}})["clearSeq"].is_null());
    base::test::wait(SyncWatermarkStore(db()).setClearSeq(QStringLiteral("emp-1"), 42, QStringLiteral("dev-b")));
    EXPECT_EQ(result(m::getClearSeq, Json{{"employeeId", "emp-1"}})["clearSeq"], 42);
    EXPECT_EQ(result(m::getSessionSummary, Json{{"employeeId", "emp-1"}}), Json::object());
    EXPECT_TRUE(result(m::getSkills, Json{{"employeeId", "emp-1"}})["skills"].empty());
    // With no agent there is nothing to stop, and that counts as success with an empty result, not
    // as an error.
    EXPECT_EQ(result(m::interrupt, Json{{"employeeId", "emp-1"}}), Json::object());
    // Without an employee, ping describes the device. With one, it describes that employee's
    // agent, which is not alive here because getLocalAgent returns null.
    const Json device = result(m::ping, Json::object());
    EXPECT_TRUE(device["alive"].get<bool>());
    EXPECT_EQ(device["agentCount"], 0);
    EXPECT_EQ(device["deviceId"], "dev-b");
    const Json employee = result(m::ping, Json{{"employeeId", "emp-1"}});
    EXPECT_FALSE(employee["alive"].get<bool>());
    EXPECT_EQ(employee["employeeId"], "emp-1");
    EXPECT_EQ(agents.ensureCalls, 0);
    // An agent method without its employee fails inside the handler; an unknown name is not registered.
    EXPECT_EQ(errorCode(m::getState, Json::object()), rpc_protocol::internalError);
    EXPECT_EQ(errorCode(QStringLiteral("agentNoSuchMethod"), Json::object()), rpc_protocol::methodNotFound);
}

TEST_F(DeviceRpcLanTest, EveryCatalogueMethodIsRegisteredOnce)
{
    // The set drops repeated names, so one name present in two tables makes the list longer than
    // the set.
    QStringList names;
    for (auto table : {handler->agentMethods(), handler->fileMethods(), handler->hostMethods()})
        for (const auto &[name, h] : table)
            names << name;
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size());
    // Checked in one direction: each catalogue entry needs a handler, but the tables may hold
    // further names.
    for (const AgentRpcMethod &method : agentRpcMethods())
        EXPECT_TRUE(names.contains(method.name)) << method.name.toStdString();
    // The skill system pushes folder skills with this one.
    EXPECT_TRUE(names.contains(QStringLiteral("syncFolderSkillFiles")));
}

TEST_F(DeviceRpcLanTest, AStreamedFileArrivesAsBinaryFramesInFileOrder)
{
    const QString path = _home->file(QStringLiteral("shared/big.bin"));
    QDir().mkpath(QFileInfo(path).path());
    QByteArray bytes(150000, '\0');
    // The pattern repeats every 253 bytes, and 65536 leaves a remainder of 9 when divided by 253.
    // The first two frames therefore start at different points of it, and swapping them would
    // change the joined bytes.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 253);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    RpcStreamHandle handle = calls->invokeStreamWithId(Json{{"path", path.toStdString()}}, QStringLiteral("dev-b"));
    std::optional<Json> done;
    handle.stream->listen([&](const RpcStreamEvent &event) {
        if (event.isDone)
            done = event.result;
    });
    // Waits for both paths, since the end of the stream and the frames are delivered separately.
    // The exact count is checked afterwards, so a fourth frame already received would fail the
    // test.
    ASSERT_TRUE(test::waitUntil([&] { return done.has_value() && frames.size() >= 3; }, 10000));
    ASSERT_EQ(frames.size(), 3u);
    QByteArray joined;
    // 150000 bytes make two full frames of 65536 and a rest of 150000 - 131072 = 18928.
    const int sizes[] = {65536, 65536, 18928};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].data.size(), sizes[i]);
        EXPECT_EQ(frames[i].requestId, handle.requestId);
        EXPECT_EQ(frames[i].isLast, i == 2);
        joined += frames[i].data;
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_EQ((*done)["fileSize"], 150000);
}

TEST_F(DeviceRpcLanTest, AClientWithoutThePairingSecretReachesNoMethod)
{
    LanClientServiceImpl &stranger = LanClientServiceImpl::getInstance(QStringLiteral("dev-c"), QStringLiteral("t"));
    LanClientSettings settings = clientSettings();
    // The one setting changed from those of a paired client, so the refusal can only come from the
    // secret.
    settings.pairingSecret = QByteArray("not the space's secret");
    stranger.configure(settings);
    base::test::wait(stranger.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    RemoteCallManager strangerCalls(stranger, QStringLiteral("dev-c"), 300);
    bool failed = false;
    // Any std::exception will do: the test fixes that the call fails, not how.
    try {
        base::test::wait(strangerCalls.invoke(QStringLiteral("hostGetTodos"), Json{{"employeeId", "emp-1"}},
                                              QStringLiteral("dev-b")));
    } catch (const std::exception &) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    // A failed call alone could also mean a lost reply. These two checks show that the host did
    // not register dev-c and that dev-b received no request from it.
    EXPECT_FALSE(registered(QStringLiteral("dev-c")));
    EXPECT_FALSE(requestsFrom.contains(QStringLiteral("dev-c")));
    strangerCalls.dispose();
    base::test::wait(stranger.disconnect());
    // The paired peer is still served.
    EXPECT_TRUE(result(m::ping, Json::object())["alive"].get<bool>());
}

} // namespace
} // namespace agent
