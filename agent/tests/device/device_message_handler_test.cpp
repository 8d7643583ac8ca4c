/*
 * Feeds LAN messages into a device message handler for device dev-x and checks what comes out: RPC
 * envelopes, stored summaries and messages, unread counts, cached latest messages, published
 * events and connection states. The fixture wires the handler to a real database, state holder,
 * hub, notification manager and employee tracker, with a recording fake in the RPC slot. A test
 * builds a message with a chosen sender, hands it over, then reads the recorded vectors or the
 * stores. Much of the outcome arrives later, so positive results are polled for and negative ones
 * are checked after a short settle. Whether the sender is dev-x itself, the device the employee
 * runs on, or a third device often decides the result.
 */
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/shared/chat_message.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScopeGuard>

namespace agent {
namespace {

using base::Json;

// Stands in for the link's RPC caller and server.
class FakeRpc final : public RpcEnvelopeSink
{
public:
    struct Call
    {
        // "request" for requests, or the LAN type name for replies, so one vector can hold both
        // and still tell them apart.
        QString kind;
        Json payload;
        QString from;
    };
    std::vector<Call> calls;
    // Returned by both handlers. When false, nothing is recorded either, so an empty calls vector
    // means the envelope was not taken.
    bool present = true;

    bool handleRpcRequest(const Json &payload, const QString &from) override
    {
        if (present)
            calls.push_back({QStringLiteral("request"), payload, from});
        return present;
    }
    bool handleRpcReply(LanMessageType type, const Json &payload, const QString &from) override
    {
        if (present)
            calls.push_back({lanMessageTypeName(type), payload, from});
        return present;
    }
};

// With nullopt the content stays as make() left it, which is a different input from
// Json::object(), sent as the text "{}". The tests use both forms.
LanMessage message(LanMessageType type, const QString &from, std::optional<Json> content)
{
    LanMessage m = LanMessage::make(type);
    m.fromId = from;
    if (content)
        m.content = QString::fromStdString(content->dump());
    return m;
}

// One device, dev-x, with its database, hub and notifications; the other devices only send.
class DeviceMessageHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The database has to be ready before the objects below are built on dev-x's services, and
        // wait() blocks until initialization has finished.
        const QString folder = home.file(QStringLiteral("db"));
        QDir().mkpath(folder);
        base::test::wait(DatabaseManager::getInstance(QStringLiteral("dev-x")).initialize(folder));
        state = std::make_unique<DeviceStateHolder>(DeviceServices::of(QStringLiteral("dev-x")));
        // Shares the state holder's hub instead of owning one, so hub() in the tests sees the
        // counts this manager reports. It also means the manager must not outlive the state
        // holder.
        notifications = std::make_unique<DeviceNotificationManager>(DeviceServices::of(QStringLiteral("dev-x")),
                                                                    state->notificationHub());
        // emp-1 runs on dev-y: what is said of it counts from there.
        tracker = std::make_unique<EmployeeOnlineTracker>(DeviceServices::of(QStringLiteral("dev-x")), devices);
        tracker->startListening();
        AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        employee.name = QStringLiteral("助手");
        // Both device fields name dev-y, so words from dev-y count for emp-1 while those of a
        // third device such as dev-z do not.
        employee.deviceId = employee.currentDeviceId = QStringLiteral("dev-y");
        base::test::wait(EmployeeManagerImpl::getInstance(QStringLiteral("dev-x")).saveEmployee(employee));
        // Plain pointers go in, so the bound objects must stay alive for as long as messages are
        // handled. The slots are positional: the sixth takes a device registry and the seventh the
        // tracker, and some tests bind again with a different set.
        handler.bind({state.get(), nullptr, &rpc, notifications.get(), nullptr, nullptr, tracker.get()});
        // These three recorders append in arrival order, and the tests rely on that order when
        // they index the vectors. The context object is the receiver, which ties the connections
        // to its lifetime.
        QObject::connect(state.get(), &DeviceStateHolder::onLanMessage, &context,
                         [this](const LanMessage &m) { lan.push_back(m); });
        QObject::connect(state.get(), &DeviceStateHolder::onAgentEvent, &context,
                         [this](const AgentEvent &e) { events.push_back(e); });
        QObject::connect(state.get(), &DeviceStateHolder::onConnectionStateChanged, &context,
                         [this](DeviceConnectionState s) { states.push_back(s); });
    }

    void TearDown() override
    {
        // Gives work still under way a moment to finish while the objects it may touch exist.
        test::settle(20);
        // The users go before what they use: the notification manager refers to the hub inside the
        // state holder, so the state holder is released last. The singletons and the database are
        // reset only after that. The handler still has the old addresses, so no message may be
        // handed to it from here on.
        tracker.reset();
        notifications.reset();
        state.reset();
        SessionManagerImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
    }

    AgentNotificationHub &hub() { return state->notificationHub(); }

    // Declared first, so it is constructed before the other members and destroyed after them.
    test::FreshSingletons fresh;
    base::test::TempHome home;
    QObject context;
    FakeRpc rpc;
    std::unique_ptr<DeviceStateHolder> state;
    std::unique_ptr<DeviceNotificationManager> notifications;
    DeviceRegistry devices;
    std::unique_ptr<EmployeeOnlineTracker> tracker;
    // Built with its services only; it gets its collaborators from bind() in SetUp, once they
    // exist.
    DeviceMessageHandler handler{DeviceServices::of(QStringLiteral("dev-x"))};
    std::vector<LanMessage> lan;
    std::vector<AgentEvent> events;
    std::vector<DeviceConnectionState> states;
};

// Runs a table of message types through one handler. Each row is checked at the fake RPC layer,
// and the total is checked at the end on the message stream, which must carry even the messages
// the RPC layer refuses or cannot parse.
TEST_F(DeviceMessageHandlerTest, TheRpcEnvelopeGoesToTheCallerOrServerAndEveryMessageToTheStream)
{
    struct Case
    {
        LanMessageType type;
        std::optional<Json> content;
        const char *kind; // "" when nothing reaches the RPC layer
        Json payload;
    };
    const Json payload{{"requestId", "r1"}, {"method", "agentPing"}};
    // Requests and replies treat a missing "payload" key differently. A request with only
    // {"requestId":"r1"} arrives as an empty object, whereas a reply without the key passes its
    // whole content on, as the second rpcResponse row and the rpcStreamChunk row show.
    const Case cases[] = {
        {LanMessageType::rpcRequest, Json{{"payload", payload}}, "request", payload},
        {LanMessageType::rpcRequest, Json{{"requestId", "r1"}}, "request", Json::object()},
        {LanMessageType::rpcRequest, std::nullopt, "request", Json::object()},
        {LanMessageType::rpcResponse, Json{{"payload", payload}}, "rpcResponse", payload},
        {LanMessageType::rpcResponse, payload, "rpcResponse", payload},
        {LanMessageType::rpcError, Json{{"payload", payload}}, "rpcError", payload},
        {LanMessageType::rpcStreamChunk, payload, "rpcStreamChunk", payload},
        {LanMessageType::rpcStreamEnd, Json{{"payload", payload}}, "rpcStreamEnd", payload},
        {LanMessageType::ping, Json::object(), "", Json()},
        {LanMessageType::binaryChunk, std::nullopt, "", Json()},
        {LanMessageType::aiChatRequest, Json::object(), "", Json()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(lanMessageTypeName(c.type).toStdString() + " " + (c.content ? c.content->dump() : "null"));
        // Emptied for each row, so the size check of 1 below speaks of this row alone.
        rpc.calls.clear();
        handler.handleMessage(message(c.type, QStringLiteral("dev-y"), c.content));
        if (QLatin1String(c.kind).isEmpty()) {
            EXPECT_TRUE(rpc.calls.empty());
            continue;
        }
        ASSERT_EQ(rpc.calls.size(), 1u);
        EXPECT_EQ(rpc.calls[0].kind, QLatin1String(c.kind));
        EXPECT_EQ(rpc.calls[0].payload, c.payload);
        if (c.type == LanMessageType::rpcRequest)
            EXPECT_EQ(rpc.calls[0].from, QStringLiteral("dev-y"));
    }
    // Without a caller or server the envelope is dropped; a broken one changes nothing either.
    rpc.present = false;
    // The table's last rows reach no RPC handler, so calls is already empty here and the check
    // below covers both this message and the broken one.
    handler.handleMessage(message(LanMessageType::rpcRequest, QStringLiteral("dev-y"), Json{{"payload", payload}}));
    // Switched back on before the broken reply: if its text were passed on after all, the fake
    // would record it and the check would fail.
    rpc.present = true;
    LanMessage broken = message(LanMessageType::rpcResponse, QStringLiteral("dev-y"), std::nullopt);
    broken.content = QStringLiteral("{not json");
    handler.handleMessage(broken);
    EXPECT_TRUE(rpc.calls.empty());
    // The 11 rows plus the two messages above make 13 on the stream. Index 8 is the ninth row, the
    // first of the types that are not RPC, which also shows that the order is kept.
    ASSERT_TRUE(test::waitUntil([&] { return lan.size() == std::size(cases) + 2; }));
    EXPECT_EQ(lan[8].type, LanMessageType::ping);
}

// Sends three summaries that must be ignored, then one that must be taken. The first three come
// before the valid one so that an empty event list and a missing row can prove they left no trace.
TEST_F(DeviceMessageHandlerTest, SummariesOfOtherDevicesAreStoredAndCountedButOwnReadReportsAreNot)
{
    const Json summary{{"employee_id", "emp-1"}, {"device_id", "dev-y"},         {"unread_count", 3},
                       {"last_msg_id", "m9"},    {"last_msg_role", "assistant"}, {"last_msg_content", "完成了"},
                       {"last_msg_time", 5000},  {"update_time", 5000}};
    // Opened on the same dev-x database the handler works with, so it reads what the handler
    // wrote. A row is looked up by employee and device together.
    SessionSummaryStore store(DatabaseManager::getInstance(QStringLiteral("dev-x")));
    // This device's own read report coming back, and the agent-event shape: both ignored.
    handler.handleMessage(message(LanMessageType::agentSessionSummaryChanged, QStringLiteral("dev-y"),
                                  Json{{"employeeId", "emp-1"}, {"summary", summary}, {"readerDeviceId", "dev-x"}}));
    // Here the summary sits under "data" instead of at the top level, and that alone makes the
    // message one to ignore.
    handler.handleMessage(message(LanMessageType::agentSessionSummaryChanged, QStringLiteral("dev-y"),
                                  Json{{"employeeId", "emp-1"}, {"data", {{"summary", summary}}}}));
    // Same content as the accepted message below; only the sender differs, being dev-x itself.
    handler.handleMessage(message(LanMessageType::agentSessionSummaryChanged, QStringLiteral("dev-x"),
                                  Json{{"employeeId", "emp-1"}, {"summary", summary}}));
    // There is no event to wait for when nothing should happen, so the test allows 50 ms before it
    // looks.
    test::settle(50);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(base::test::wait(store.getSummary(QStringLiteral("emp-1"), QStringLiteral("dev-y"))));

    handler.handleMessage(message(LanMessageType::agentSessionSummaryChanged, QStringLiteral("dev-y"),
                                  Json{{"employeeId", "emp-1"}, {"summary", summary}}));
    // The unread_count of 3 in the summary becomes the hub's count for emp-1. Had an earlier
    // message been counted too, the event check further down would find more than one event.
    ASSERT_TRUE(test::waitUntil([&] { return hub().getUnreadCount(QStringLiteral("emp-1")) == 3; }));
    const auto stored = base::test::wait(store.getSummary(QStringLiteral("emp-1"), QStringLiteral("dev-y")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->lastMsgContent.value_or(QString()), QStringLiteral("完成了"));
    ASSERT_TRUE(test::waitUntil([&] { return events.size() == 1; }));
    EXPECT_EQ(events[0].type, AgentEventType::sessionSummaryChanged);
    EXPECT_EQ(events[0].fromDeviceId.value_or(QString()), QStringLiteral("dev-y"));
}

// Separates two effects of an agent event: being published to listeners, which happens to all five
// sent here, and becoming the latest message of an employee, which needs another device as sender
// and a status worth showing.
TEST_F(DeviceMessageHandlerTest, AgentEventsOfOtherDevicesBecomeMessagesAndOwnOnesOnlyEvents)
{
    // Builds the envelope the handler reads: the event's type name, the employee and a data object
    // whose keys depend on the type.
    const auto event = [](const char *type, Json data) {
        return Json{{"type", type}, {"employeeId", "emp-1"}, {"data", std::move(data)}};
    };
    // This device's own event: published, but no remote message.
    handler.handleMessage(
        message(LanMessageType::agentMessageStatusChanged, QStringLiteral("dev-x"),
                event("messageStatusChanged", {{"status", "completed"}, {"messageId", "m1"}, {"content", "自己"}})));
    // From another device, but "queued" with empty content is not an answer yet. It is published
    // like the one above and must leave the latest message unset.
    handler.handleMessage(
        message(LanMessageType::agentMessageStatusChanged, QStringLiteral("dev-y"),
                event("messageStatusChanged", {{"status", "queued"}, {"messageId", "m0"}, {"content", ""}})));
    ASSERT_TRUE(test::waitUntil([&] { return events.size() == 2; }));
    EXPECT_FALSE(notifications->latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-x")));
    EXPECT_FALSE(notifications->latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-y")));

    // The completed answer is in the cache as soon as handleMessage returns, which is why the
    // lookup follows without waiting.
    handler.handleMessage(
        message(LanMessageType::agentMessageStatusChanged, QStringLiteral("dev-y"),
                event("messageStatusChanged", {{"status", "completed"}, {"messageId", "m2"}, {"content", "答复"}})));
    auto latest = notifications->latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-y"));
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->id, QStringLiteral("m2"));
    EXPECT_EQ(latest->role, QStringLiteral("assistant"));
    EXPECT_EQ(latest->status.value_or(QString()), QStringLiteral("completed"));

    // Waiting for a permission without a request id: a time-stamped id and the default text.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    handler.handleMessage(message(LanMessageType::agentStatusChanged, QStringLiteral("dev-y"),
                                  event("agentStatusChanged", {{"status", "waitingPermission"}})));
    latest = notifications->latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-y"));
    ASSERT_TRUE(latest);
    ASSERT_TRUE(latest->id.startsWith(QStringLiteral("perm_")));
    // "perm_" is five characters long, so mid(5) leaves the digits. An id such as
    // perm_1700000000000 parses to 1700000000000 and must not lie before the noted time.
    EXPECT_GE(latest->id.mid(5).toLongLong(), before);
    EXPECT_EQ(latest->content.value_or(QString()), QStringLiteral("等待权限确认"));
    EXPECT_EQ(latest->type, QStringLiteral("permission"));
    EXPECT_EQ((*latest->metadata)["isPermissionRequest"], true);

    // An unknown type name is still published, as unknown.
    handler.handleMessage(
        message(LanMessageType::agentTokenUsageUpdated, QStringLiteral("dev-y"), event("noSuchType", Json::object())));
    // The five are the own event, the queued one, the completed one, the permission wait and this
    // last one. Its LAN type is a known one, so the unknown result comes from the type name in the
    // content.
    ASSERT_TRUE(test::waitUntil([&] { return events.size() == 5; }));
    EXPECT_EQ(events.back().type, AgentEventType::unknown);
}

// Before this device has placed an employee (its tracker has not read the
// records yet), what is said of it waits for the stored record in the order
// it came, and only the words of the device its agent runs on are taken.
TEST_F(DeviceMessageHandlerTest, WordsOfAnEmployeeNotPlacedYetWaitForItsRecordInOrder)
{
    // The tracker slot is null here, so the handler cannot tell from it where emp-1 runs and has
    // to go by the saved employee record.
    handler.bind({state.get(), nullptr, &rpc, notifications.get(), nullptr, nullptr, nullptr});
    const auto piece = [](const QString &employee, int n) {
        return Json{{"type", "streamDelta"},
                    {"employeeId", base::toStd(employee)},
                    {"data", {{"content", base::toStd(QStringLiteral("片段") + QString::number(n))}}}};
    };
    // Of the six pieces, number 2 comes from dev-z, where emp-1 does not run, and number 4 names
    // an employee without a record. That leaves 0, 1, 3 and 5, the four awaited below.
    for (int n = 0; n < 6; ++n) {
        const QString from = n == 2 ? QStringLiteral("dev-z") : QStringLiteral("dev-y");
        const QString employee = n == 4 ? QStringLiteral("emp-unknown") : QStringLiteral("emp-1");
        handler.handleMessage(message(LanMessageType::agentMessageStatusChanged, from, piece(employee, n)));
    }
    ASSERT_TRUE(test::waitUntil([&] { return events.size() == 4; }));
    // Compared as a list, so a swapped pair fails as surely as a lost piece. Out of order,
    // streamed text would be put together wrongly.
    QStringList pieces;
    for (const AgentEvent &e : events) {
        EXPECT_EQ(e.fromDeviceId.value_or(QString()), QStringLiteral("dev-y"));
        pieces << QString::fromStdString(e.data.value("content", ""));
    }
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("片段0"), QStringLiteral("片段1"), QStringLiteral("片段3"),
                                   QStringLiteral("片段5")}));
}

// A file message is logged by its id and size at every level: its name is the
// person's words and stays out of the log.
TEST_F(DeviceMessageHandlerTest, AFileMessageIsLoggedByItsIdAndSizeNotItsName)
{
    test::ConsoleCapture console;
    // Lowered to debug so that the detailed lines are captured as well; a name that appeared only
    // there would otherwise go unnoticed.
    Logger::setMinimumLevel(LogLevel::debug);
    // A guard, because a failing ASSERT returns from the test early and the changed level would
    // carry over into later tests.
    const auto restore = qScopeGuard([] { Logger::setMinimumLevel(LogLevel::info); });
    // The name stands in both fileName and filePath, so logging either one would break the check
    // on the lines below.
    LanMessage file = message(LanMessageType::file, QStringLiteral("dev-y"),
                              Json{{"fileId", "f-7"},
                                   {"fileName", "体检报告.pdf"},
                                   {"fileSize", 12},
                                   {"sha256", "ab"},
                                   {"filePath", "/tmp/体检报告.pdf"},
                                   {"role", "assistant"},
                                   {"employeeId", "emp-1"}});
    file.id = QStringLiteral("file-7");
    handler.handleMessage(file);
    // This line is written after the file message has been stored. Waiting for it means the
    // logging on the way there is already captured when the lines are searched.
    ASSERT_TRUE(test::waitUntil([&] { return console.contains(QStringLiteral("文件消息已持久化: fileId=f-7")); }));
    EXPECT_TRUE(console.contains(QStringLiteral("收到文件元信息: fileId=f-7 (12 bytes) from dev-y")));
    for (const QString &line : console.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("体检报告"))) << line.toStdString();
}

// Follows one cached device entry through announcement, partial updates, a false sender and
// departure, then checks that an answer alone does not create an entry.
TEST_F(DeviceMessageHandlerTest, DeviceAnswersRefreshOnlyDevicesOnlineHereAndKeepWhatTheyLeaveOut)
{
    // A registry of its own, bound in the sixth slot, which the fixture leaves null. The fixture's
    // registry serves only the tracker.
    DeviceRegistry registry;
    handler.bind({state.get(), nullptr, &rpc, notifications.get(), nullptr, &registry, nullptr});
    // A nullopt name or os stands for an answer that leaves the field out, and the cached value
    // must then survive.
    const auto deviceMap = [](const QString &id, std::optional<QString> name, std::optional<QString> os) {
        LanDeviceInfo info;
        info.id = id;
        info.name = std::move(name);
        info.os = std::move(os);
        info.type = QStringLiteral("desktop");
        return info.toMap();
    };
    // What dev-b announced of its coming: its registered name and address.
    LanDeviceInfo announced;
    announced.id = QStringLiteral("dev-b");
    announced.name = QStringLiteral("vm");
    announced.ip = QStringLiteral("127.0.0.1");
    announced.status = QStringLiteral("online");
    // The coming online is what creates the entry. The answers in the table only change one that
    // exists.
    handler.handleMessage(message(LanMessageType::deviceOnline, QStringLiteral("dev-b"), announced.toMap()));
    ASSERT_TRUE(registry.getDeviceCache(QStringLiteral("dev-b")));

    struct Case
    {
        const char *what;
        LanMessageType type;
        Json content;
        // The cached entry after it; none when the device is not listed.
        std::optional<QString> name;
        std::optional<QString> os;
        // The sender, which is dev-b itself unless a row says otherwise. Only the row with dev-c
        // speaking for dev-b sets it.
        QString from = QStringLiteral("dev-b");
    };
    // The rows share one registry and must run in this order, since each expects what the ones
    // before it left. The os "linux" set by the first row is still expected in the second, whose
    // answer has no os, and in the third, whose "android" is refused.
    const Case cases[] = {
        {"an answer without a name of its own keeps the registered one", LanMessageType::deviceInfoResponse,
         deviceMap(QStringLiteral("dev-b"), std::nullopt, QStringLiteral("linux")), QStringLiteral("vm"),
         QStringLiteral("linux")},
        {"a name it gives replaces it", LanMessageType::deviceInfoChanged,
         deviceMap(QStringLiteral("dev-b"), QStringLiteral("书房电脑"), std::nullopt), QStringLiteral("书房电脑"),
         QStringLiteral("linux")},
        {"another device cannot speak for it", LanMessageType::deviceInfoChanged,
         deviceMap(QStringLiteral("dev-b"), QStringLiteral("冒名"), QStringLiteral("android")),
         QStringLiteral("书房电脑"), QStringLiteral("linux"), QStringLiteral("dev-c")},
        {"a device that left is not listed by its late answer", LanMessageType::deviceOffline,
         deviceMap(QStringLiteral("dev-b"), QStringLiteral("书房电脑"), std::nullopt), std::nullopt, std::nullopt},
        {"...which stays unlisted", LanMessageType::deviceInfoResponse,
         deviceMap(QStringLiteral("dev-b"), std::nullopt, QStringLiteral("linux")), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        handler.handleMessage(message(c.type, c.from, c.content));
        const std::optional<LanDeviceInfo> cached = registry.getDeviceCache(QStringLiteral("dev-b"));
        // Asserted first, because the fields can only be read when an entry exists. The two rows
        // after the departure expect none and end here.
        ASSERT_EQ(cached.has_value(), c.name.has_value());
        if (!cached)
            continue;
        EXPECT_EQ(cached->name, c.name);
        EXPECT_EQ(cached->os, c.os);
        // No row supplies an address or status of its own, so these must still be the announced
        // ones. An update that replaced the whole entry would lose them.
        EXPECT_EQ(cached->ip, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(cached->status, QStringLiteral("online"));
    }
    // A device never online here is not listed by an answer either.
    handler.handleMessage(message(LanMessageType::deviceInfoResponse, QStringLiteral("dev-c"),
                                  deviceMap(QStringLiteral("dev-c"), QStringLiteral("c"), std::nullopt)));
    EXPECT_FALSE(registry.getDeviceCache(QStringLiteral("dev-c")));
}

// Covers two separate matters: system messages, whose plain text moves the connection state, and
// file messages, which are stored only when their content has a role.
TEST_F(DeviceMessageHandlerTest, SystemTextsDriveTheConnectionStateAndFileMessagesNeedARole)
{
    // A system message without text must not move the state. Three are sent in all, yet two states
    // are expected: disconnected for the kick and connected for the return.
    handler.handleMessage(message(LanMessageType::system, QString(), std::nullopt));
    LanMessage kicked = message(LanMessageType::system, QString(), std::nullopt);
    kicked.content = QStringLiteral("kicked:duplicate_login");
    handler.handleMessage(kicked);
    LanMessage back = message(LanMessageType::system, QString(), std::nullopt);
    back.content = QStringLiteral("已重连成功");
    handler.handleMessage(back);
    ASSERT_TRUE(test::waitUntil([&] { return states.size() == 2; }));
    EXPECT_EQ(states, (std::vector<DeviceConnectionState>{DeviceConnectionState::disconnected,
                                                          DeviceConnectionState::connected}));

    const Json file{
        {"fileId", "f1"}, {"fileName", "报告.pdf"}, {"fileSize", 12}, {"sha256", "ab"}, {"filePath", "/tmp/报告.pdf"}};
    LanMessage withoutRole = message(LanMessageType::file, QStringLiteral("dev-y"), file);
    // The message id is what the store is asked for later. Both messages carry the same fileId, so
    // distinct ids are needed to tell which one was stored.
    withoutRole.id = QStringLiteral("file-1");
    // Sent before the one with a role, so that waiting for file-2 gives this one its chance to be
    // stored before its absence is checked.
    handler.handleMessage(withoutRole);
    Json withRoleContent = file;
    withRoleContent["role"] = "assistant";
    withRoleContent["employeeId"] = "emp-1";
    LanMessage withRole = message(LanMessageType::file, QStringLiteral("dev-y"), withRoleContent);
    withRole.id = QStringLiteral("file-2");
    handler.handleMessage(withRole);
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-x"));
    ASSERT_TRUE(
        test::waitUntil([&] { return base::test::wait(messages.getMessage(QStringLiteral("file-2"))).has_value(); }));
    EXPECT_FALSE(base::test::wait(messages.getMessage(QStringLiteral("file-1"))));
    const auto stored = base::test::wait(messages.getMessage(QStringLiteral("file-2")));
    EXPECT_EQ(stored->type, QStringLiteral("file"));
    EXPECT_EQ(stored->role, MessageRole::assistant);
    EXPECT_EQ(stored->employeeId, QStringLiteral("emp-1"));
    // Searches the metadata as text for the sender's id, so the check holds whichever key it is
    // kept under.
    EXPECT_NE(QString::fromStdString(stored->metadata.value_or(Json::object()).dump()).indexOf(QStringLiteral("dev-y")),
              -1);
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// A clear made on another device must empty the local messages without turning back the sequence
// position. The same message from dev-x itself is only an echo and must leave all three messages
// in place.
TEST_F(DeviceMessageHandlerTest, ASessionClearedElsewhereDropsTheLocalCopyAndKeepsTheWatermark)
{
    MessageStoreServiceImpl &messages = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-x"));
    for (const char *id : {"m1", "m2", "m3"})
        base::test::wait(
            messages.addMessage(QStringLiteral("dev-x"),
                                ChatMessage::user(QLatin1String(id), QStringLiteral("emp-1"), QStringLiteral("你好"))));
    // Read while the messages still exist, to compare with the last seq after they are gone. It
    // must be above 0, or the later comparison would hold even for a position that had been reset.
    const qint64 maxSeq = base::test::wait(messages.getMaxSeq(QStringLiteral("dev-x"), QStringLiteral("emp-1")));
    ASSERT_GT(maxSeq, 0);
    const Json cleared{{"type", "sessionCleared"}, {"employeeId", "emp-1"}, {"data", Json::object()}};
    // Its own clear coming back changes nothing here.
    handler.handleMessage(message(LanMessageType::agentSessionCleared, QStringLiteral("dev-x"), cleared));
    test::settle(50);
    EXPECT_EQ(
        base::test::wait(messages.getMessagesWithDeviceId(QStringLiteral("dev-x"), QStringLiteral("emp-1"))).size(), 3);

    // The sender is dev-y, but the messages that go are those filed under dev-x, this device's own
    // copy of the session.
    handler.handleMessage(message(LanMessageType::agentSessionCleared, QStringLiteral("dev-y"), cleared));
    ASSERT_TRUE(test::waitUntil([&] {
        return base::test::wait(messages.getMessagesWithDeviceId(QStringLiteral("dev-x"), QStringLiteral("emp-1")))
            .isEmpty();
    }));
    // Awaited separately from the deletion, so the test does not depend on both becoming visible
    // at the same moment.
    ASSERT_TRUE(test::waitUntil([&] {
        return base::test::wait(messages.getLastSeq(QStringLiteral("dev-x"), QStringLiteral("emp-1"))) >= maxSeq;
    }));
    EXPECT_EQ(hub().getUnreadCount(QStringLiteral("emp-1")), 0);
}

} // namespace
} // namespace agent
