/*
 * Runs the per-device agent manager against real on-disk databases, with a scripted chat model
 * standing in for a language model service. The fixture's two managers, dev-a and dev-b, build
 * agents that share that one model, and every adapter built is recorded so a test can count agents
 * and notice when one dies. Coroutines are driven to their end with base::test::wait, while work
 * that goes on behind them is polled with waitUntil. Per-device singletons carry the stored state,
 * so each test resets them, after the managers using them are disposed. Two tests without the
 * fixture check static mapping functions.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/remote_call_server.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/scheduled_task_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/gated_chat_client.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>

namespace agent {
namespace {

using base::Json;

// Devices dev-a and dev-b in one process, each with its database and agent manager.
class DeviceAgentManagerTest : public test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::LanLoopbackTest::SetUp();
        for (const char *device : {"dev-a", "dev-b"}) {
            // Each device has its own folder, so the same employee id can be stored on both
            // devices without the rows meeting.
            const QString dbFolder = _home->file(QStringLiteral("db-") + QLatin1String(device));
            QDir().mkpath(dbFolder);
            base::test::wait(DatabaseManager::getInstance(QLatin1String(device)).initialize(dbFolder));
        }
        model = std::make_shared<test::GatedChatClient>();
        for (auto *manager : {&a, &b}) {
            manager->setAdapterFactory([this](const AiEmployeeEntity &) {
                auto adapter = std::make_shared<LlmChatAdapter>();
                // The replacement sleeper ignores the duration it is given and completes at once,
                // so a pause the adapter asks for costs the test no real time.
                adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
                adapter->setChatCapability(model, std::nullopt);
                // Only weak pointers are kept. The size of the list counts the adapters built, and
                // an expired entry tells that an agent has let go of its adapter; a strong pointer
                // here would keep the adapter alive and make the waits on expired() time out.
                adapters.push_back(adapter);
                return adapter;
            });
        }
    }

    void TearDown() override
    {
        base::test::wait(a.disposeAll());
        // dev-a's syncs may still have queries out: dev-b stops taking new ones
        // lets those it runs end before its agents and databases go.
        if (server) {
            // Only the test that goes over the LAN creates the server and the calls object, so
            // both are null in the other tests and are checked before use.
            server->dispose();
            EXPECT_TRUE(test::waitUntil([this] { return server->runningCount() == 0; }, 5000));
        }
        base::test::wait(b.disposeAll());
        test::settle(30);
        if (calls)
            calls->dispose();
        // The handler goes last of the three because its methods were registered on the server.
        // The file test also hands dev-b's manager a pointer into the handler, which is why that
        // manager is disposed further up, before this point.
        server.reset();
        calls.reset();
        handler.reset();
        test::settle(20);
        // The stores are dropped before the database manager, and the base class is torn down
        // last, in the reverse of SetUp, so that the home folder it provides outlasts what was
        // opened inside it.
        SessionManagerImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        test::LanLoopbackTest::TearDown();
    }

    void storeEmployee(const QString &device, const QString &id, std::optional<QString> currentDevice)
    {
        // The record goes into the database of the given device only. An absent current device and
        // an empty one are stored as given and are separate inputs: the first test passes both and
        // expects the same outcome from them.
        AiEmployeeEntity record;
        record.uuid = id;
        record.name = QStringLiteral("助手");
        record.deviceId = device;
        record.currentDeviceId = std::move(currentDevice);
        record.createTime = record.updateTime = 100;
        base::test::wait(EmployeeManagerImpl::getInstance(device).saveEmployee(record));
    }

    // The live texts of the employee's conversation on dev-a, oldest first.
    QStringList liveTexts(const QString &employeeId)
    {
        // A message that has no content at all is shown as its role in angle brackets, for example
        // <assistant>. A stray row that only carries a tool call therefore breaks an exact
        // comparison instead of passing as an empty text.
        QStringList texts;
        for (const ChatMessage &m : base::test::wait(
                 MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"))
                     .getMessagesWithDeviceId(QStringLiteral("dev-a"), employeeId, std::nullopt, std::nullopt)))
            texts << m.content.value_or(QStringLiteral("<%1>").arg(messageRoleName(m.role)));
        return texts;
    }

    // Shared by the managers of both devices. A test scripts its answers through turns before it
    // sends, and can hold a stream open to act in the middle of it.
    std::shared_ptr<test::GatedChatClient> model;
    std::vector<std::weak_ptr<LlmChatAdapter>> adapters;
    test::FreshSingletons fresh;
    // Members are destroyed in reverse order of declaration. The notification manager is built
    // from this hub, and tests hand its address to dev-b's manager, so both stand before that
    // manager and outlive it.
    AgentNotificationHub hubB;
    DeviceNotificationManager notificationsB{DeviceServices::of(QStringLiteral("dev-b")), hubB};
    DeviceAgentManager a{DeviceServices::of(QStringLiteral("dev-a"))};
    DeviceAgentManager b{DeviceServices::of(QStringLiteral("dev-b"))};
    // How the device deletes a chat of dev-a (删除会话), with the agent manager it tells.
    DataSyncManager syncA{DeviceServices::of(QStringLiteral("dev-a"))};
    // These three stay null unless a test sets up remote calls or file roots.
    std::unique_ptr<DeviceRpcHandler> handler;
    std::unique_ptr<RemoteCallManager> calls;
    std::unique_ptr<RemoteCallServer> server;
};

TEST_F(DeviceAgentManagerTest, TheTargetDeviceDecidesLocalOrRemoteAndProxiesAreCached)
{
    struct Case
    {
        const char *employee;
        std::optional<QString> currentDevice;
        std::optional<QString> deviceArgument;
        const char *target;
    };
    // A current device stored on the employee wins over the argument: e-other asks for dev-a and
    // still gets dev-b. When the stored value is empty or absent the argument decides, as in
    // e-arg, and without an argument the manager's own device does, as in e-empty and e-none.
    const Case cases[] = {
        {"e-other", QStringLiteral("dev-b"), QStringLiteral("dev-a"), "dev-b"},
        {"e-empty", QString(), std::nullopt, "dev-a"},
        {"e-none", std::nullopt, std::nullopt, "dev-a"},
        {"e-arg", QString(), QStringLiteral("dev-b"), "dev-b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        const QString id = QLatin1String(c.employee);
        storeEmployee(QStringLiteral("dev-a"), id, c.currentDevice);
        CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(id, true, c.deviceArgument));
        ASSERT_NE(proxy, nullptr);
        EXPECT_EQ(proxy->deviceId(), QLatin1String(c.target));
        const bool local = proxy->deviceId() == QLatin1String("dev-a");
        // A proxy to another device must not bring up an agent here, so the local lookup has to be
        // null exactly when the target is remote.
        EXPECT_EQ(a.getLocalAgent(id) != nullptr, local);
        // Asking again with the same arguments has to return the same object, compared by address,
        // and not an equal copy.
        EXPECT_EQ(base::test::wait(a.getOrCreateAgentProxy(id, true, c.deviceArgument)), proxy);
        if (local) {
            // The employee now lives on this device.
            const auto stored = base::test::wait(
                EmployeeManagerImpl::getInstance(QStringLiteral("dev-a")).getEmployee(id));
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->currentDeviceId.value_or(QString()), QStringLiteral("dev-a"));
        }
    }
    // Only e-empty and e-none were resolved to dev-a, which makes two agents; the proxies of
    // e-other and e-arg add none.
    EXPECT_EQ(a.localAgentCount(), 2);
    // An unknown employee is refused, not invented.
    try {
        // The wait rethrows what the coroutine threw. Without a throw the next line records the
        // failure, and the text is compared in full, id included.
        base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("ghost")));
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Employee not found: ghost"));
    }
}

TEST_F(DeviceAgentManagerTest, ASessionDeletedWhileItsProxyOpensStaysDeleted)
{
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-d"), QStringLiteral("dev-a"));
    SessionManagerImpl &sessions = SessionManagerImpl::getInstance(QStringLiteral("dev-a"));
    base::test::wait(sessions.getOrCreateSession(QStringLiteral("emp-d")));
    // The opening reads the live session before the delete stores it deleted.
    QCoro::Task<void> deleting = sessions.deleteSession(QStringLiteral("emp-d"));
    // QCoro tasks start running when they are called, so both operations are under way before
    // either is waited for. The danger is an opening that writes back the live session it read
    // earlier and so undoes the delete.
    QCoro::Task<CachedAgentProxy *> opening = a.getOrCreateAgentProxy(QStringLiteral("emp-d"));
    base::test::wait(std::move(opening));
    base::test::wait(std::move(deleting));
    const auto stored = base::test::wait(sessions.getSession(QStringLiteral("emp-d")));
    // Either outcome of a delete is accepted: the row is gone, or it is still there and marked
    // deleted.
    EXPECT_TRUE(!stored || stored->deleted == 1);
}

// The delete stops the turn before it marks the conversation: the refusal of
// the waiting card is never written, nor a summary for it, so the chat the
// next send revives starts empty, also for what the agent reads back.
TEST_F(DeviceAgentManagerTest, AChatDeletedWhileAPermissionCardWaitsStaysEmpty)
{
    const QString id = QStringLiteral("emp-p");
    storeEmployee(QStringLiteral("dev-a"), id, QStringLiteral("dev-a"));
    const QString written = _home->file(QStringLiteral("written.txt"));
    const Json write{{"path", written.toStdString()}, {"content", "x"}};
    // The first turn has no text and asks for one file_write call, which is what raises the
    // permission card. The second turn is not used up by the deleted chat; it is the answer the
    // revived chat gets further down.
    model->turns = {
        {{}, false, {}, {LlmToolCall{"c1", "function", "file_write", QString::fromStdString(write.dump())}}},
        {{QStringLiteral("好的")}}};
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(id));
    ASSERT_EQ(adapters.size(), 1u);
    // Taken while this is the only adapter, so it surely belongs to the agent that is about to be
    // deleted. The revived chat builds another one, which must not be mistaken for it.
    const std::weak_ptr<LlmChatAdapter> firstTurn = adapters.front();
    MessageInput input;
    input.content = QStringLiteral("写个文件");
    base::test::wait(proxy->proxy().sendMessage(input));
    AgentImpl *agent = a.getLocalAgent(id);
    ASSERT_NE(agent, nullptr);
    // Nobody answers the card, so the turn is stuck inside its tool call when the delete arrives.
    ASSERT_TRUE(test::waitUntil([&] { return agent->getPendingPermissionRequest().has_value(); }, 15000));

    syncA.setAgentManager(&a);
    base::test::wait(syncA.deleteSessionWithSync(id));
    // The checks below are all about things that must be absent, and they would pass too early
    // while the turn could still write. The adapter being gone marks the point after which nothing
    // more can come from it.
    ASSERT_TRUE(test::waitUntil([&] { return firstTurn.expired(); }, 15000)) << "the turn has ended";
    EXPECT_FALSE(QFile::exists(written));
    // Read in this order: a summary follows its message's write.
    EXPECT_EQ(liveTexts(id), QStringList());
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    // The deleted chat has no summary at all, which is stricter than a summary without text.
    EXPECT_FALSE(base::test::wait(messages.getLatestMessageSummary(QStringLiteral("dev-a"), id)));
    EXPECT_EQ(base::test::wait(messages.getUnreadCount(QStringLiteral("dev-a"), id)), 0);

    // The next 发送消息 revives the chat and opens it.
    base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-a")).getOrCreateSession(id));
    // The pointer is fetched anew because the earlier one belonged to the agent that the delete
    // took down.
    proxy = base::test::wait(a.getOrCreateAgentProxy(id));
    input.content = QStringLiteral("再来");
    base::test::wait(proxy->proxy().sendMessage(input));
    ASSERT_TRUE(test::waitUntil([&] { return liveTexts(id).contains(QStringLiteral("好的")); }, 15000));
    // The wait above only asks that the reply is present. This exact comparison also proves that
    // the first request, its tool call and its refusal have not come back with the revived
    // session.
    EXPECT_EQ(liveTexts(id), (QStringList{QStringLiteral("再来"), QStringLiteral("好的")}));
    AgentImpl *revived = a.getLocalAgent(id);
    ASSERT_NE(revived, nullptr);
    // The revived agent must not find the refused write among its file operations either.
    EXPECT_TRUE(base::test::wait(revived->getFileOperations()).isEmpty());
    // The preview is of the new conversation (either message: the two may share a time).
    std::optional<QString> preview;
    // Polled, since the summary is written after its message and may lag behind the reply just
    // seen. The last value read is kept outside the lambda so that a timeout can print it.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        const auto summary = base::test::wait(messages.getLatestMessageSummary(QStringLiteral("dev-a"), id));
        preview = summary ? summary->lastMsgContent : std::nullopt;
        return preview == QStringLiteral("好的") || preview == QStringLiteral("再来");
        },
        15000))
        << preview.value_or(QStringLiteral("<none>")).toStdString();
}

// A reply stopped mid-stream keeps what streamed; the stop a 清空会话 or a
// 删除会话 makes stores nothing, so the emptied chat stays empty: in the
// database file a restart opens, and in the chat's summary.
TEST_F(DeviceAgentManagerTest, AReplyStoppedMidStreamIsKeptUnlessTheChatIsClearedOrDeleted)
{
    enum class Stop { button, clear, remove };
    struct Case
    {
        const char *employee;
        Stop stop;
        QStringList kept;
    };
    // The two streamed pieces are kept as one message, so 第一步， and 打开周报 come out as 第一步，打开周报 after
    // the question. For the other two ways of stopping even the question is gone.
    const Case cases[] = {
        {"emp-stop", Stop::button, {QStringLiteral("写周报"), QStringLiteral("第一步，打开周报")}},
        {"emp-clear", Stop::clear, {}},
        {"emp-delete", Stop::remove, {}},
    };
    syncA.setAgentManager(&a);
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        const QString id = QLatin1String(c.employee);
        storeEmployee(QStringLiteral("dev-a"), id, QStringLiteral("dev-a"));
        base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-a")).getOrCreateSession(id));
        // The flag after the texts makes the stream stay open once the pieces are out. Waiting for
        // model->holding before stopping ensures that the stop falls in the middle of a reply with
        // both pieces already delivered.
        model->turns = {{{QStringLiteral("第一步，"), QStringLiteral("打开周报")}, true}};
        // A clear's or a delete's stopped turn ends only after they have run,
        // as a stream whose abort comes back late (the clear's stop gives up
        // waiting for it after a few seconds).
        model->lingerOnAbort = c.stop != Stop::button;
        // The list of adapters grows over all cases. Requiring exactly one more than before makes
        // sure that back() is the adapter of this case and not a leftover of the previous one.
        const size_t before = adapters.size();
        CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(id));
        ASSERT_EQ(adapters.size(), before + 1);
        const std::weak_ptr<LlmChatAdapter> turn = adapters.back();
        MessageInput input;
        input.content = QStringLiteral("写周报");
        base::test::wait(proxy->proxy().sendMessage(input));
        ASSERT_TRUE(test::waitUntil([&] { return model->holding; }, 15000));

        switch (c.stop) {
        case Stop::button: base::test::wait(proxy->interrupt()); break;
        case Stop::clear:
            // As the chat's 清空会话 does: the turn is stopped, then the chat cleared.
            base::test::wait(proxy->interrupt());
            base::test::wait(proxy->clearCurrentSession());
            break;
        case Stop::remove:
            base::test::wait(syncA.deleteSessionWithSync(id));
            // The stream is released only after the manager has dropped the agent, so that the
            // late end of the turn meets a chat that is already deleted.
            ASSERT_TRUE(test::waitUntil([&] { return a.getLocalAgent(id) == nullptr; }, 15000));
            break;
        }
        // For a clear or a delete this is what finally lets the lingering stream end, and with it
        // gives the stopped turn its last chance to write something.
        model->release();
        // The stopped round has ended and whatever it wrote is written.
        ASSERT_TRUE(test::waitUntil(
            [&] {
            // The round counts as over when the model holds nothing and the adapter is either
            // destroyed or both done streaming and free of queued writes. Looking at the stream
            // alone would miss a write still waiting, and an empty chat seen at that moment would
            // prove nothing.
            const std::shared_ptr<LlmChatAdapter> adapter = turn.lock();
            return !model->holding
                   && (!adapter || (!adapter->isStreaming() && adapter->sessionMemory().pendingWriteCount() == 0));
            },
            15000));
        ASSERT_TRUE(test::waitUntil([&] { return liveTexts(id) == c.kept; }, 15000))
            << liveTexts(id).join(u'|').toStdString();

        // What a restart reads: the rows of the database file, once the
        // database has run every job queued before this read.
        base::test::wait(messages.getLatestMessageSummary(QStringLiteral("dev-a"), id));
        // The file is opened directly and read-only, past the message store that liveTexts goes
        // through. A text that was removed only in memory, or stored only there, would show up as
        // a difference here.
        SQLite::Database file(
            _home->file(QStringLiteral("db-dev-a/") + QLatin1String(DatabaseManager::kFileName)).toStdString(),
            SQLite::OPEN_READONLY);
        // Deleting marks rows instead of having to remove them, so only rows with deleted = 0
        // count as part of the conversation.
        SQLite::Statement rows(file, "SELECT content FROM messages WHERE employee_id = ? AND deleted = 0 ORDER BY seq");
        rows.bind(1, id.toStdString());
        QStringList stored;
        while (rows.executeStep())
            stored << QString::fromStdString(rows.getColumn(0).getString());
        // Order is liveTexts' to check: a row's seq moves when its status does.
        QStringList expected = c.kept;
        stored.sort();
        expected.sort();
        EXPECT_EQ(stored, expected) << stored.join(u'|').toStdString();
        const auto summary = base::test::wait(messages.getLatestMessageSummary(QStringLiteral("dev-a"), id));
        // An emptied chat may still have a summary as long as it carries no last text. The message
        // after the check is evaluated only when the check fails, and then both the summary and
        // its text are known to be there.
        if (c.kept.isEmpty())
            EXPECT_FALSE(summary && summary->lastMsgContent) << summary->lastMsgContent->toStdString();
        else
            EXPECT_TRUE(summary && summary->lastMsgContent == c.kept.last());
    }
}

// A send made while the delete of its chat still runs waits for it, then goes
// to a fresh agent that nothing of the delete takes down afterwards.
TEST_F(DeviceAgentManagerTest, ASendRightAfterDeletingAChatGoesToALiveAgent)
{
    const QString id = QStringLiteral("emp-s");
    storeEmployee(QStringLiteral("dev-a"), id, QStringLiteral("dev-a"));
    base::test::wait(a.getOrCreateAgentProxy(id));
    // A QPointer becomes null when its object is destroyed, so the last line of the test can ask
    // whether the old agent is gone. A raw pointer could not tell, and a new agent might even get
    // the same address.
    const QPointer<AgentImpl> before = a.getLocalAgent(id);
    ASSERT_TRUE(before);

    syncA.setAgentManager(&a);
    QCoro::Task<void> deleting = syncA.deleteSessionWithSync(id);
    // The lambda captures nothing and takes what it needs as parameters. A coroutine's parameters
    // live in its frame, whereas captures live in the lambda object, a temporary here that is gone
    // after this statement while the coroutine is still suspended. The manager may be a reference
    // because the fixture outlives the task.
    QCoro::Task<QString> sending = [](DeviceAgentManager &manager, QString id) -> QCoro::Task<QString> {
        CachedAgentProxy *proxy = co_await manager.getOrCreateAgentProxy(id);
        MessageInput input;
        input.content = QStringLiteral("还在吗");
        co_return co_await proxy->proxy().sendMessage(input);
    }(a, id);
    base::test::wait(std::move(deleting));
    // A send that reached an agent returns the id of its message, so an empty string would mean
    // that the message was lost between the two agents.
    EXPECT_FALSE(base::test::wait(std::move(sending)).isEmpty());

    ASSERT_TRUE(test::waitUntil([&] { return liveTexts(id).contains(QStringLiteral("好的")); }, 15000));
    // The chat holds only the new exchange: the question was not swept away by the delete it
    // overtook, and nothing was stored twice.
    EXPECT_EQ(liveTexts(id), (QStringList{QStringLiteral("还在吗"), QStringLiteral("好的")}));
    AgentImpl *after = a.getLocalAgent(id);
    ASSERT_NE(after, nullptr);
    // Being found by the lookup is not enough, as an agent that the delete disposed of late could
    // still be listed.
    EXPECT_NE(after->status(), AgentStatus::disposed);
    EXPECT_FALSE(before) << "the old agent went with the delete";
}

// A click on the employee's row asks for its agent from several places at
// once (the chat, the list, the summary, the notifications): one agent is
// built, the others wait for it, and the turn the last run left waiting is
// settled once.
TEST_F(DeviceAgentManagerTest, RequestsAtOnceBuildOneAgentThatSettlesTheLastTurnOnce)
{
    const QString id = QStringLiteral("emp-w");
    storeEmployee(QStringLiteral("dev-a"), id, QStringLiteral("dev-a"));
    base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-a")).getOrCreateSession(id));
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    ChatMessage question = ChatMessage::user(QStringLiteral("u1"), id, QStringLiteral("写个文件"),
                                             base::DateTime::fromMs(1000));
    // Together with the next message this is the state of a run that was cut off: a question still
    // marked processing, and an assistant message whose tool call c1 has no result.
    question.status = MessageStatus::processing;
    base::test::wait(messages.addMessage(QStringLiteral("dev-a"), question));
    base::test::wait(messages.addMessage(
        QStringLiteral("dev-a"),
        ChatMessage::assistant(QStringLiteral("a1"), id, QString(),
                               QList<ToolCall>{{QStringLiteral("c1"), QStringLiteral("file_write")}}, std::nullopt,
                               base::DateTime::fromMs(1001))));

    // As a coroutine without captures it keeps its own copy of the id, so the six tasks do not
    // depend on the lambda or on each other.
    const auto viaProxy = [](DeviceAgentManager &manager, QString id) -> QCoro::Task<AgentImpl *> {
        co_await manager.getOrCreateAgentProxy(id);
        co_return manager.getLocalAgent(id);
    };
    std::vector<QCoro::Task<AgentImpl *>> requests;
    // All six requests are started before the first is waited for. Numbers 2 and 5 take the path
    // of a remote call and the other four the path of the proxy, so the two ways in must also
    // share one construction between them.
    for (int i = 0; i < 6; ++i)
        requests.push_back(i % 3 == 2 ? a.ensureLocalAgentForRpc(id) : viaProxy(a, id));
    QSet<AgentImpl *> agents;
    for (QCoro::Task<AgentImpl *> &request : requests)
        agents << base::test::wait(std::move(request));
    // Equal pointers collapse in the set, so a size of one means that everybody got the same
    // agent. The next check rules out that they all got null.
    EXPECT_EQ(agents.size(), 1);
    EXPECT_FALSE(agents.contains(nullptr));
    // Counted separately because a second agent could have been built and thrown away without
    // showing up in the set.
    EXPECT_EQ(adapters.size(), 1u) << "agents built";

    QStringList rows;
    for (const ChatMessage &m :
         base::test::wait(messages.getMessagesWithDeviceId(QStringLiteral("dev-a"), id, std::nullopt, std::nullopt))) {
        QString row = messageRoleName(m.role);
        if (m.role == MessageRole::user)
            row += u' ' + messageStatusName(m.status);
        // A tool row reads as role, call id and content, and only user rows carry their status.
        // Settling the turn twice would therefore show up as a second row for c1.
        for (const ToolResult &r : m.toolResults.value_or(QList<ToolResult>()))
            row += u' ' + r.toolCallId + u' ' + r.content;
        rows << row;
    }
    // Settling marks the question interrupted and gives the open call a result that says it was
    // cancelled, so that the stored conversation has an answer for every tool call.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("user interrupted"), QStringLiteral("assistant"),
                                 QStringLiteral("tool c1 工具调用已取消: file_write")}))
        << rows.join(u'|').toStdString();
}

TEST_F(DeviceAgentManagerTest, LookupPrefersTheLocalProxyAndDestroyHonoursTheTargetDevice)
{
    AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.name = QStringLiteral("助手");
    storeEmployee(QStringLiteral("dev-a"), employee.uuid, std::nullopt);
    for (const char *device : {"dev-b", "dev-c"}) {
        employee.currentDeviceId = QLatin1String(device);
        // The employee is passed in ready made, and its current device changes on each round while
        // the stored row has none. This gives one employee two remote proxies at the same time,
        // for dev-b and for dev-c.
        base::test::wait(a.getOrCreateAgentProxy(employee.uuid, false, std::nullopt, employee));
    }
    CachedAgentProxy *first = a.getAgentProxy(employee.uuid);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->deviceId(), QStringLiteral("dev-b"));

    // With a target device only that proxy goes; the one for dev-c stays and is what the lookup
    // finds next.
    base::test::wait(a.destroyAgentProxy(employee.uuid, false, QStringLiteral("dev-b")));
    ASSERT_NE(a.getAgentProxy(employee.uuid), nullptr);
    EXPECT_EQ(a.getAgentProxy(employee.uuid)->deviceId(), QStringLiteral("dev-c"));

    // The stored row names no device and none is passed, so this one is local. The lookup now
    // returns it although the proxy for dev-c is still cached.
    CachedAgentProxy *local = base::test::wait(a.getOrCreateAgentProxy(employee.uuid));
    EXPECT_EQ(local->deviceId(), QStringLiteral("dev-a"));
    EXPECT_EQ(a.getAgentProxy(employee.uuid), local);

    // Without a device the destroy takes everything of this employee: the local proxy with its
    // agent, and the remaining one for dev-c as well, or the lookup would still find that.
    base::test::wait(a.destroyAgentProxy(employee.uuid));
    EXPECT_EQ(a.getAgentProxy(employee.uuid), nullptr);
    EXPECT_EQ(a.getLocalAgent(employee.uuid), nullptr);
}

TEST_F(DeviceAgentManagerTest, AKeptAgentGetsAFreshProxyAndEachEventIsHandledOnce)
{
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-a"));
    CachedAgentProxy *first = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-1")));
    AgentImpl *agent = a.getLocalAgent(QStringLiteral("emp-1"));
    ASSERT_NE(agent, nullptr);
    // The second argument keeps the agent alive while its proxy is dropped.
    base::test::wait(a.destroyAgentProxy(QStringLiteral("emp-1"), true));
    EXPECT_EQ(a.getAgentProxy(QStringLiteral("emp-1")), nullptr);
    CachedAgentProxy *second = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-1")));
    // The new proxy is not compared with the first one, because that has been destroyed and its
    // address may be used again. What counts is that the agent behind it is the same.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(a.getLocalAgent(QStringLiteral("emp-1")), agent);
    (void)first;

    std::vector<AgentEvent> seen;
    QObject::connect(&a.agentEvents(), &AgentEventSource::onAgentEvent, &_context,
                     [&seen](const AgentEvent &event) { seen.push_back(event); });
    AgentEvent event;
    event.type = AgentEventType::configChanged;
    // The event is sent without any ids. If the second proxy had connected the kept agent once
    // more, this one emit would arrive twice. The count is checked right away, so delivery has to
    // happen within the emit.
    emit agent->onEvent(event);
    ASSERT_EQ(seen.size(), 1u);
    // The manager fills in the employee and the device on the way, as a listener to all agents
    // could not otherwise tell whose event it is.
    EXPECT_EQ(seen[0].employeeId.value_or(QString()), QStringLiteral("emp-1"));
    EXPECT_EQ(seen[0].fromDeviceId.value_or(QString()), QStringLiteral("dev-a"));
}

TEST_F(DeviceAgentManagerTest, AnRpcForAnUnknownEmployeeMakesADefaultOneOnThisDevice)
{
    // Unlike a request for a proxy, which fails for an unknown id, this path stores a new employee
    // and builds its agent. A repeated call must find that same agent and not make another.
    AgentImpl *agent = base::test::wait(b.ensureLocalAgentForRpc(QStringLiteral("emp-new")));
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(base::test::wait(b.ensureLocalAgentForRpc(QStringLiteral("emp-new"))), agent);
    const auto stored = base::test::wait(
        EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).getEmployee(QStringLiteral("emp-new")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("AI Assistant"));
    EXPECT_EQ(stored->currentDeviceId.value_or(QString()), QStringLiteral("dev-b"));
    EXPECT_EQ(b.getAgentProxy(QStringLiteral("emp-new")), nullptr); // no proxy on this path
}

TEST_F(DeviceAgentManagerTest, AFilePostedByTheAgentBecomesReadableToOtherDevicesAndNothingElse)
{
    handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), b,
                                                 _home->file(QStringLiteral("skills")));
    // The manager gets the address of the handler's own roots, so what the agent's tool allows is
    // visible to the handler that checks it. The handler therefore has to exist first and outlive
    // the manager's use of it.
    b.setFileRoots(&handler->fileRoots());
    const QString folder = _home->file(QStringLiteral("outside"));
    QDir().mkpath(folder);
    const QString posted = folder + QStringLiteral("/report.txt");
    const QString other = folder + QStringLiteral("/secret.txt");
    // Both files lie in the same folder on purpose: if posting one opened up the folder and not
    // just the file, the check on the other would catch it.
    for (const QString &path : {posted, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("data");
    }
    EXPECT_FALSE(handler->fileRoots().allows(posted));

    AgentImpl *agent = base::test::wait(b.ensureLocalAgentForRpc(QStringLiteral("emp-1")));
    const auto tool = agent->toolRegistry().getTool(QStringLiteral("send_file_message"));
    ASSERT_NE(tool, nullptr);
    const tool::ToolResult result = base::test::wait(tool->execute(Json{{"path", posted.toStdString()}}));
    EXPECT_FALSE(result.isError) << result.content.toStdString();
    // Polled, since the permission need not be in place yet at the moment the tool returns its
    // result.
    ASSERT_TRUE(test::waitUntil([&] { return handler->fileRoots().allows(posted); }));
    EXPECT_FALSE(handler->fileRoots().allows(other));
}

// A message sent on dev-a to an employee living on dev-b runs there through a
// real loopback host; the agent's events come back as LAN messages.
TEST_F(DeviceAgentManagerTest, AMessageToAnEmployeeOnAnotherDeviceRunsThereAndItsEventsComeBack)
{
    startHost(hostSettings());
    LanClientServiceImpl &lanA = connectedClient(QStringLiteral("dev-a"));
    LanClientServiceImpl &lanB = connectedClient(QStringLiteral("dev-b"));
    test::MessageLog &logA = watch(lanA);
    // Dev-a only calls and dev-b only answers: the caller sits on dev-a's connection, the server
    // and its handler on dev-b's. The two message connections further down feed each side the
    // kinds of messages it is meant to handle.
    calls = std::make_unique<RemoteCallManager>(lanA, QStringLiteral("dev-a"));
    server = std::make_unique<RemoteCallServer>(lanB, QStringLiteral("dev-b"));
    handler = std::make_unique<DeviceRpcHandler>(DeviceServices::of(QStringLiteral("dev-b")), b,
                                                 _home->file(QStringLiteral("skills")));
    handler->registerAll(*server);
    b.setLanClient(&lanB);
    b.setNotifications(&notificationsB);
    a.setLanClient(&lanA);
    RemoteCallManager *manager = calls.get();
    a.setRemoteInvoker([manager](QString device, QString method, Json params) {
        // The order of arguments changes here: the manager's invoker takes device, method and
        // parameters, while the call manager wants the device last. The raw pointer stays valid
        // because teardown disposes of this manager before it resets the calls object.
        return manager->invoke(std::move(method), std::move(params), std::move(device));
    });
    QObject::connect(&lanA, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &m) {
        // Answers can still arrive while the test tears the caller down.
        if (!calls)
            return;
        const Json payload = rpc_protocol::payloadOf(m);
        if (m.type == LanMessageType::rpcResponse)
            calls->handleResponse(payload, m.fromId.value_or(QString()));
        else if (m.type == LanMessageType::rpcError)
            calls->handleError(payload, m.fromId.value_or(QString()));
    });
    // The server pointer is checked on each message because teardown resets it, and a request may
    // still be delivered after that.
    QObject::connect(&lanB, &LanClientServiceImpl::messageReceived, &_context, [this](const LanMessage &m) {
        if (server && m.type == LanMessageType::rpcRequest)
            server->handleRequest(rpc_protocol::payloadOf(m), m.fromId.value_or(QString()));
    });
    // Both devices need the record, and both name dev-b: dev-a's copy sends the proxy there, and
    // dev-b's copy lets the agent run where it is.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    // Two pieces of text in a single turn, so that the end of the test can tell whether they
    // travel separately or joined.
    model->turns = {test::GatedChatClient::Turn{{QStringLiteral("先列出"), QStringLiteral("本周完成的事。")}}};

    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-1")));
    ASSERT_EQ(proxy->deviceId(), QStringLiteral("dev-b"));
    MessageInput input;
    input.content = QStringLiteral("你好");
    const QString id = base::test::wait(proxy->proxy().sendMessage(input));
    ASSERT_FALSE(id.isEmpty());
    // The model is shared by both devices, so a call to it does not say who made it. The agent
    // found on dev-b and the count of zero on dev-a together settle that.
    ASSERT_TRUE(test::waitUntil([&] { return model->calls >= 1 && b.getLocalAgent(QStringLiteral("emp-1")); }, 10000));
    EXPECT_EQ(a.localAgentCount(), 0);
    // The agent's status and message events reach dev-a under its employee.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        // Each poll goes through the whole log again, since messages are only added to it. Several
        // kinds of agent event share this LAN type, so the employee and the status have to be read
        // from the JSON content.
        for (const LanMessage &m : logA.messages) {
            if (m.type != LanMessageType::agentMessageStatusChanged || m.fromId != QStringLiteral("dev-b"))
                continue;
            const Json content = Json::parse(m.content.value_or(QString()).toStdString());
            if (content.value("employeeId", "") == "emp-1" && content["data"].value("status", "") == "completed")
                return true;
        }
        return false;
        },
        10000));
    EXPECT_GE(logA.countOfType(LanMessageType::agentStatusChanged), 1);
    // The session summary with its unread count follows, and dev-b shows the reply as latest.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        for (const LanMessage &m : logA.messages) {
            if (m.type != LanMessageType::agentSessionSummaryChanged)
                continue;
            const Json content = Json::parse(m.content.value_or(QString()).toStdString());
            // Summaries may also come without a count, so the wait goes on until one has the
            // unread_count field.
            if (content.value("employeeId", "") == "emp-1" && content["summary"].is_object()
                && content["summary"].contains("unread_count"))
                return true;
        }
        return false;
        },
        10000));
    const auto latest = notificationsB.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->role, QStringLiteral("assistant"));
    EXPECT_EQ(latest->content.value_or(QString()), QStringLiteral("先列出本周完成的事。"));
    // The reply's text deltas reach dev-a as they come, the deltas of one turn
    // of the loop as one event, all of them before the reply is told complete.
    QString streamed;
    int deltaMessages = 0;
    bool completedBefore = false;
    // The log is in order of arrival, which is what makes it possible to see a delta that comes
    // after the completed status.
    for (const LanMessage &m : logA.messages) {
        if (m.type != LanMessageType::agentMessageStatusChanged || m.fromId != QStringLiteral("dev-b"))
            continue;
        const Json content = Json::parse(m.content.value_or(QString()).toStdString());
        if (content.value("type", "") == "streamDelta") {
            EXPECT_EQ(content.value("employeeId", ""), "emp-1");
            EXPECT_FALSE(completedBefore) << "a delta after the completed reply";
            streamed += QString::fromStdString(content["data"].value("content", ""));
            ++deltaMessages;
        } else if (content["data"].value("status", "") == "completed") {
            completedBefore = true;
        }
    }
    EXPECT_EQ(streamed, QStringLiteral("先列出本周完成的事。"));
    // The two scripted pieces 先列出 and 本周完成的事。 have been joined into one message. Sent one by one
    // they would give the same text but a count of two.
    EXPECT_EQ(deltaMessages, 1);
}

TEST_F(DeviceAgentManagerTest, PermissionAndConfirmRequestsOfALocalAgentReachTheNotifications)
{
    b.setNotifications(&notificationsB);
    std::vector<AgentNotificationEvent> seen;
    auto subscription = hubB.subscribe([&seen](const AgentNotificationEvent &e) { seen.push_back(e); });
    AgentImpl *agent = base::test::wait(b.ensureLocalAgentForRpc(QStringLiteral("emp-1")));
    // Two requests and one answer share the id r1. They are emitted back to back without waiting,
    // so their order in the result depends on the manager handling them one after the other.
    for (AgentEventType type : {AgentEventType::toolPermissionRequest, AgentEventType::confirmRequest,
                                AgentEventType::toolPermissionResponse}) {
        AgentEvent event;
        event.type = type;
        event.data = Json{{"requestId", "r1"}};
        emit agent->onEvent(event);
    }
    // This request has no requestId, so no later answer could ever clear it. It must not become a
    // notification, which is why three events are expected from four emits.
    AgentEvent withoutId;
    withoutId.type = AgentEventType::confirmRequest;
    emit agent->onEvent(withoutId);
    ASSERT_TRUE(test::waitUntil([&] { return seen.size() >= 3; }));
    // Reaching three is not enough; the pause gives a wrongly made fourth event time to arrive
    // before the exact count is checked.
    test::settle(30);
    ASSERT_EQ(seen.size(), 3u);
    // The answer is written after its request, so nothing stays pending by mistake.
    EXPECT_TRUE(std::holds_alternative<AgentPermissionPendingEvent>(seen[0]));
    EXPECT_TRUE(std::holds_alternative<AgentConfirmPendingEvent>(seen[1]));
    EXPECT_TRUE(std::holds_alternative<AgentPermissionResolvedEvent>(seen[2]));
    subscription.cancel();
}

// The chat's preview follows a turn to its end: the reply when it is
// answered, the failure when it fails, not the question it was asked.
TEST_F(DeviceAgentManagerTest, TheLatestMessageOfAChatIsItsReplyOrItsFailure)
{
    b.setNotifications(&notificationsB);
    struct Case
    {
        const char *employee;
        test::GatedChatClient::Turn answer;
        const char *role;
        const char *shown;
    };
    // This turn streams one piece and then fails. The chat must end up showing the failure text,
    // not the 先 that had already come through.
    test::GatedChatClient::Turn failing{{QStringLiteral("先")}};
    failing.failure = QStringLiteral("服务错误: HTTP 400");
    const Case cases[] = {
        {"emp-reply", test::GatedChatClient::Turn{{QStringLiteral("好的")}}, "assistant", "好的"},
        {"emp-fail", failing, "assistant", "处理失败: LLM 最后一次错误: 服务错误: HTTP 400"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        const QString id = QLatin1String(c.employee);
        storeEmployee(QStringLiteral("dev-b"), id, QStringLiteral("dev-b"));
        model->turns = {c.answer};
        AgentImpl *agent = base::test::wait(b.ensureLocalAgentForRpc(id));
        MessageInput input;
        input.content = QStringLiteral("写周报");
        base::test::wait(agent->sendMessage(input));
        std::optional<AgentMessage> latest;
        EXPECT_TRUE(test::waitUntil(
            [&] {
            // Read into a variable outside the lambda, so that the last value can be printed on a
            // timeout and its role checked afterwards.
            latest = notificationsB.latestMessage(id, QStringLiteral("dev-b"));
            return latest && latest->content == QString::fromUtf8(c.shown);
            },
            15000))
            << (latest ? latest->content.value_or(QString()).toStdString() : std::string("<none>"));
        EXPECT_EQ(latest->role, QLatin1String(c.role));
    }
}

TEST_F(DeviceAgentManagerTest, AnnouncedMessagesShowTheNewestAndCountOnlyTheAssistantsReplies)
{
    b.setNotifications(&notificationsB);
    // The id doubles as the content, and only role and time vary, so each case below comes down to
    // who spoke and when.
    const auto map = [](const char *id, const char *role, qint64 ms) {
        AgentMessage m;
        m.id = QLatin1String(id);
        m.role = QLatin1String(role);
        m.content = QLatin1String(id);
        m.createdAt = base::DateTime::fromMs(ms);
        return m.toMap();
    };
    // Only user messages: no unread, but the newest (the later of two equal times) is shown.
    base::test::wait(
        b.onUnreceivedMessagesBatch(QStringLiteral("emp-1"), QStringLiteral("dev-a"),
                                    {map("u1", "user", 2000), map("u2", "user", 1000), map("u3", "user", 2000)}));
    ASSERT_TRUE(notificationsB.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a")));
    // With times 2000, 1000 and 2000, u1 and u3 are equally new, and the one later in the batch
    // wins.
    EXPECT_EQ(notificationsB.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a"))->id, QStringLiteral("u3"));
    // A count that must stay at zero needs a moment in which a late update could still arrive;
    // checked at once, it would pass even if one were on its way.
    test::settle(20);
    EXPECT_EQ(hubB.getUnreadCount(QStringLiteral("emp-1")), 0);

    base::test::wait(b.onUnreceivedMessagesBatch(QStringLiteral("emp-1"), QStringLiteral("dev-a"),
                                                 {map("a1", "assistant", 3000), map("u4", "user", 3500)}));
    // The preview and the counter follow different rules. Of a1 at 3000 and u4 at 3500 only the
    // assistant's message raises the unread count to one, while the newer user message is the one
    // shown.
    ASSERT_TRUE(test::waitUntil([&] { return hubB.getUnreadCount(QStringLiteral("emp-1")) == 1; }));
    EXPECT_EQ(notificationsB.latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a"))->id, QStringLiteral("u4"));
}

TEST(DeviceAgentManagerEvents, EventsTravelAsTheirLanTypeAndOnlyTheReplysTextDeltasLeaveHome)
{
    // An empty second value means that the event stays on its device. Different events may map to
    // the same LAN type, as messageStarted and streamDelta do, so the type alone does not tell a
    // receiver which event it was.
    const std::pair<AgentEventType, std::optional<LanMessageType>> table[] = {
        {AgentEventType::agentStatusChanged, LanMessageType::agentStatusChanged},
        {AgentEventType::messageStarted, LanMessageType::agentMessageStatusChanged},
        {AgentEventType::toolPermissionResponse, LanMessageType::agentPermissionChanged},
        {AgentEventType::confirmRequest, LanMessageType::agentConfirmChanged},
        {AgentEventType::todoTaskItemChanged, LanMessageType::agentTodoChanged},
        {AgentEventType::tokenUsageUpdated, LanMessageType::agentTokenUsageUpdated},
        {AgentEventType::streamDelta, LanMessageType::agentMessageStatusChanged},
        {AgentEventType::thinkingDelta, std::nullopt},
        {AgentEventType::llmRetrying, std::nullopt},
    };
    for (const auto &[event, lan] : table)
        EXPECT_EQ(DeviceAgentManager::lanTypeFor(event), lan) << agentEventTypeName(event).toStdString();
}

} // namespace
} // namespace agent

namespace agent {
namespace {

TEST_F(DeviceAgentManagerTest, ThisDevicesSessionSettingsComeFirstAndTheAgentsScheduledTasksReachTheManager)
{
    struct Case
    {
        const char *employee;
        std::optional<QString> override;
        bool withSession;
        const char *prompt; // "" for none set
    };
    // An override that is set but empty still counts and leaves the agent without a prompt, so it
    // is not the same as no override. Only emp-plain, which has no session, falls back to the
    // employee's own prompt.
    const Case cases[] = {
        {"emp-empty", QString(), true, ""},
        {"emp-own", QStringLiteral("会话提示"), true, "会话提示"},
        {"emp-plain", std::nullopt, false, "员工提示"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        AiEmployeeEntity record;
        record.uuid = QLatin1String(c.employee);
        record.name = QStringLiteral("助手");
        record.systemPrompt = QStringLiteral("员工提示");
        record.deviceId = record.currentDeviceId = QStringLiteral("dev-b");
        record.createTime = record.updateTime = 100;
        base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).saveEmployee(record));
        if (c.withSession) {
            AiEmployeeSessionEntity session;
            session.employeeId = record.uuid;
            DeviceSessionConfig mine;
            mine.systemPromptOverride = c.override;
            session.config[QStringLiteral("dev-b")] = mine;
            // The same session also holds an override for the other device. If the settings were
            // picked without regard to the device, this text would turn up in the prompt.
            DeviceSessionConfig other;
            other.systemPromptOverride = QStringLiteral("别的设备");
            session.config[QStringLiteral("dev-a")] = other;
            base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-b")).save(session));
        }
        AgentImpl *agent = base::test::wait(b.ensureLocalAgentForRpc(record.uuid));
        const auto &context = agent->getCurrentContext();
        // No context and a context without a prompt both read as an empty string, which is what
        // the first case expects.
        const QString prompt = context ? base::stringMember(*context, "systemPrompt").value_or(QString()) : QString();
        EXPECT_EQ(prompt, QString::fromUtf8(c.prompt));
    }

    AgentImpl *agent = b.getLocalAgent(QStringLiteral("emp-own"));
    const auto tool = agent->toolRegistry().getTool(QStringLiteral("schedule_task"));
    ASSERT_NE(tool, nullptr);
    const tool::ToolResult created = base::test::wait(tool->execute(
        Json{{"action", "create"}, {"name", "日报"}, {"message", "写日报"}, {"schedule", "0 9 * * 1-5"}}));
    ASSERT_FALSE(created.isError) << created.content.toStdString();
    // Read through the manager and not through the tool, which proves that the agent's tool writes
    // to the manager's own tasks and not to a list of its own.
    auto tasks = base::test::wait(b.scheduledTasks().getTasks(QStringLiteral("emp-own")));
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks[0].scheduleType, QStringLiteral("cron"));
    EXPECT_EQ(tasks[0].name, QStringLiteral("日报"));
    EXPECT_TRUE(tasks[0].nextExecutionAt.has_value());
    // Compared as parsed JSON, so that key order and spacing in the stored text do not matter.
    EXPECT_EQ(Json::parse(tasks[0].taskConfig.value_or(QString()).toStdString()),
              (Json{{"action", "sendMessage"}, {"message", "写日报"}}));
    EXPECT_FALSE(base::test::wait(tool->execute(Json{{"action", "list"}})).isError);
    // Cancelling goes by the id of the stored task, and the task then disappears from the
    // employee's list instead of staying there as cancelled.
    const tool::ToolResult cancelled = base::test::wait(
        tool->execute(Json{{"action", "cancel"}, {"taskId", base::toStd(tasks[0].uuid)}}));
    EXPECT_FALSE(cancelled.isError) << cancelled.content.toStdString();
    EXPECT_TRUE(base::test::wait(b.scheduledTasks().getTasks(QStringLiteral("emp-own"))).isEmpty());
}

// A task that comes due before anyone opened its employee's chat builds the
// employee's agent and runs; one that cannot run here says why on the task.
TEST_F(DeviceAgentManagerTest, AScheduledTaskBuildsItsAgentOrStoresWhyItCouldNotRun)
{
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-t"), QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-away"), QStringLiteral("dev-a"));
    struct Case
    {
        const char *employee;
        const char *result;
        std::optional<QString> error;
    };
    // The three tasks cover an employee that lives here, one that does not exist and one whose
    // current device is dev-a. The last two are stored as failed with a reason and must not build
    // an agent.
    const Case cases[] = {
        {"emp-t", "success", std::nullopt},
        {"ghost", "failed", QStringLiteral("员工不存在或已删除")},
        {"emp-away", "failed", QStringLiteral("员工当前在另一台设备上运行，此设备不执行它的定时任务")},
    };
    ScheduledTaskManagerImpl &tasks = b.scheduledTasks();
    for (const Case &c : cases) {
        AiScheduledTaskEntity task;
        task.uuid = QStringLiteral("task-") + QLatin1String(c.employee);
        task.employeeId = QLatin1String(c.employee);
        task.name = QStringLiteral("喝水");
        task.scheduleExpression = QStringLiteral("P1D");
        task.taskConfig = QStringLiteral(R"({"action":"sendMessage","message":"该喝水了"})");
        // Due since yesterday: the start keeps a past time computed from the last run.
        task.lastExecutedAt = QDateTime::currentMSecsSinceEpoch() - 2 * 86'400'000;
        // The times fit together: 86'400'000 ms is one day, so a last run two days ago plus the
        // interval P1D gives yesterday.
        task.nextExecutionAt = QDateTime::currentMSecsSinceEpoch() - 86'400'000;
        base::test::wait(tasks.createTask(task));
    }
    // The tasks are already stored when the manager starts, so the start has to pick them up from
    // the database.
    b.initialize(std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return tasks.isStarted(); }));
    // One pass of the scheduler is run by hand, so the test does not depend on its timer. It has
    // to come after the start has finished, hence the wait above.
    tasks.scheduler()._tick();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        const QString id = QLatin1String(c.employee);
        AiScheduledTaskEntity ran;
        ASSERT_TRUE(test::waitUntil(
            [&] {
            const auto stored = base::test::wait(tasks.getTasks(id));
            if (stored.size() == 1)
                ran = stored[0];
            // The result is written once a run has ended or been refused, so its presence marks
            // the task as handled. Both cases take this same way out, and the checks below tell
            // them apart.
            return ran.lastExecutionResult.has_value();
            },
            15000));
        EXPECT_EQ(ran.lastExecutionResult, QLatin1String(c.result));
        EXPECT_EQ(ran.lastExecutionError, c.error);
        EXPECT_EQ(b.getLocalAgent(id) != nullptr, !c.error) << "an agent of an employee that does not run here";
    }
    EXPECT_EQ(adapters.size(), 1u) << "agents built";
    QStringList shown;
    for (const ChatMessage &m :
         base::test::wait(MessageStoreServiceImpl::getInstance(QStringLiteral("dev-b"))
                              .getMessagesWithDeviceId(QStringLiteral("dev-b"), QStringLiteral("emp-t"), std::nullopt,
                                                       std::nullopt)))
        shown << m.content.value_or(QString());
    EXPECT_EQ(shown, QStringList{QStringLiteral("该喝水了")});
}

TEST_F(DeviceAgentManagerTest, AStoredChangeOfAnEmployeeReachesItsRunningAgent)
{
    EmployeeManagerImpl &employees = EmployeeManagerImpl::getInstance(QStringLiteral("dev-b"));
    // Gives nothing both when the agent has no context and when the context has no prompt, so a
    // prompt that was taken away differs from one that is empty.
    const auto promptOf = [](AgentImpl *agent) {
        const auto &context = agent->getCurrentContext();
        return context ? base::stringMember(*context, "systemPrompt") : std::nullopt;
    };
    for (const bool overridden : {false, true}) {
        SCOPED_TRACE(overridden);
        AiEmployeeEntity record;
        record.uuid = overridden ? QStringLiteral("emp-session") : QStringLiteral("emp-plain");
        record.name = QStringLiteral("助手");
        record.deviceId = record.currentDeviceId = QStringLiteral("dev-b");
        record.createTime = record.updateTime = 100;
        base::test::wait(employees.saveEmployee(record));
        if (overridden) {
            AiEmployeeSessionEntity session;
            session.employeeId = record.uuid;
            DeviceSessionConfig mine;
            mine.systemPromptOverride = QStringLiteral("会话提示");
            session.config[QStringLiteral("dev-b")] = mine;
            base::test::wait(SessionManagerImpl::getInstance(QStringLiteral("dev-b")).save(session));
        }
        // Held in a QPointer because the agent is used across several waits, and a destroyed agent
        // would turn it null instead of leaving it dangling.
        QPointer<AgentImpl> agent = base::test::wait(b.ensureLocalAgentForRpc(record.uuid));
        ASSERT_TRUE(agent);
        const std::optional<QString> before = promptOf(agent);

        // Saved here: prompt, model and rules follow at once.
        record.systemPrompt = QStringLiteral("你是写作助手。");
        record.provider = QStringLiteral("openai");
        record.model = QStringLiteral("m2");
        record.apiKey = QStringLiteral("sk-test");
        record.apiBaseUrl = QStringLiteral("http://127.0.0.1:9/v1");
        record.permissionConfig = QStringLiteral(
            R"({"whitelist":[{"tool":"file_read","pattern":"","mode":"all"}],"blacklist":[]})");
        // From here on the test never touches the agent except to read it: the change has to reach
        // it from the store alone.
        base::test::wait(employees.updateEmployee(record));
        // The agent starts without a provider configuration, as the employee was first saved
        // without one, so its appearance shows that the update has arrived.
        ASSERT_TRUE(test::waitUntil([&] { return agent->getProviderConfig().has_value(); }, 5000));
        EXPECT_EQ(agent->getProviderConfig()->toMap().value("model", std::string()), "m2");
        ASSERT_TRUE(agent->permissionManager().config());
        EXPECT_EQ(agent->permissionManager().config()->whitelist.size(), 1);
        // This device's own prompt of the conversation still comes first.
        const QString expected = overridden ? QStringLiteral("会话提示") : QStringLiteral("你是写作助手。");
        EXPECT_TRUE(test::waitUntil([&] { return promptOf(agent) == expected; }, 5000))
            << promptOf(agent).value_or("none").toStdString();
        // The value from before the update confirms the starting point: only the employee with a
        // session override had a prompt by then.
        EXPECT_EQ(before.has_value(), overridden);

        // A merge from another device that clears the prompt takes it away; its
        // project, the last part applied, tells the change has gone through.
        record.systemPrompt.reset();
        record.projectUuid = QStringLiteral("p1");
        record.projectName = QStringLiteral("周报");
        // Put one second ahead of now, so that the merged record is clearly newer than the update
        // saved a moment ago.
        record.updateTime = QDateTime::currentMSecsSinceEpoch() + 1000;
        // The merge is given the update time of the row as just read, and it reports whether it
        // was stored. The read therefore belongs directly before it, with no other save in
        // between.
        const auto read = base::test::wait(employees.getEmployee(record.uuid));
        ASSERT_TRUE(base::test::wait(employees.storeMergedEmployee(record, read->updateTime)));
        ASSERT_TRUE(test::waitUntil([&] { return agent->getCurrentProjectUuid() == QStringLiteral("p1"); }, 5000));
        // With the employee's prompt cleared, the plain agent must end up with none, not with the
        // old text. The prompt of the session does not come from the employee and stays.
        EXPECT_EQ(promptOf(agent), overridden ? std::optional<QString>(QStringLiteral("会话提示")) : std::nullopt);
    }
}

TEST(DeviceAgentManagerSchedules, ASpaceOrAStarMakesACronScheduleElseAnInterval)
{
    // A cron expression such as 0 9 * * 1-5 separates its fields with spaces, while durations such
    // as PT30M and P1D contain neither a space nor a star and so count as intervals.
    const std::pair<const char *, const char *> table[] = {
        {"0 9 * * 1-5", "cron"}, {"*/30 * * * *", "cron"}, {"PT30M", "interval"}, {"P1D", "interval"}};
    for (const auto &[schedule, type] : table)
        EXPECT_EQ(DeviceAgentManager::parseScheduleType(QLatin1String(schedule)), QLatin1String(type)) << schedule;
}

} // namespace
} // namespace agent
