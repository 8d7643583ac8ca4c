// An employee moved to another device, by a person on any device or by a
// paired peer that forges the record: the device that runs a turn is heard
// until that turn ends, the first words of the device the employee moved to
// wait for the record of the move, and a chat that follows the employee away
// ends the turn it leaves behind with the reason.
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/tests/device/device_client_fixture.h"

#include "base/clock.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

using base::Json;

// What a device's chats hear of the employee's agent, as "type from: data".
struct Heard
{
    QStringList lines;
    QObject scope;
    explicit Heard(DeviceClient &device)
    {
        QObject::connect(&device.stateHolder(), &DeviceStateHolder::onAgentEvent, &scope, [this](const AgentEvent &e) {
            lines << agentEventTypeName(e.type) + u' ' + e.fromDeviceId.value_or(QString()) + QStringLiteral(": ")
                         + QString::fromStdString(e.data.dump());
        });
    }
    bool has(const QString &text, const QString &also = {}) const
    {
        for (const QString &line : lines)
            if (line.contains(text) && line.contains(also))
                return true;
        return false;
    }
    // The index of the first line holding `text`, or -1.
    int at(const QString &text) const
    {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(text))
                return int(i);
        return -1;
    }
};

AiEmployeeEntity movedTo(const QString &on, const QString &employeeId, const QString &device)
{
    AiEmployeeEntity record = *base::test::wait(EmployeeManagerImpl::getInstance(on).getEmployee(employeeId));
    record.currentDeviceId = device;
    record.deviceId = device;
    record.updateTime = base::Clock::current().nowMs();
    return record;
}

// The host method a device pushes its employee records with, as a peer sends it.
LanMessage syncEmployees(const QString &from, const QString &to, const AiEmployeeEntity &record)
{
    RpcRequest request;
    request.requestId = newUuid();
    request.method = QStringLiteral("hostSyncEmployees");
    request.params = Json{{"employees", Json::array({record.toMap()})}};
    request.fromDeviceId = from;
    request.toDeviceId = to;
    return rpc_protocol::envelope(LanMessageType::rpcRequest, from, to, request.toJson());
}

// One event of an employee's agent as its device sends it on the LAN.
LanMessage agentWord(const QString &employeeId, AgentEventType type, Json data)
{
    LanMessage m = LanMessage::make(*DeviceAgentManager::lanTypeFor(type));
    m.topic = QStringLiteral("t");
    m.content = QString::fromStdString(Json{
        {"employeeId", base::toStd(employeeId)},
        {"type", base::toStd(agentEventTypeName(type))},
        {"data", std::move(data)}}.dump());
    return m;
}

std::optional<AgentMessage> replyIn(CachedAgentProxy *proxy, const QString &text)
{
    for (const AgentMessage &m : base::test::wait(proxy->getMessages()))
        if (m.role == QStringLiteral("assistant") && m.content == text)
            return m;
    return std::nullopt;
}

// A paired peer forges one record that moves the employee onto itself while
// its reply streams on dev-b, the device of this process that runs it (and
// whose events pass the host): the reply still arrives whole on dev-a, the
// next message is answered, 停止生成 stops it, and a move back works.
TEST_F(DeviceClientTest, AMoveAPeerForgesNeverSilencesTheDeviceThatRunsTheTurn)
{
    const QString e1 = QStringLiteral("emp-1");
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b")})
        storeEmployee(on, e1, QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    LanClientServiceImpl &forger = connectedClient(QStringLiteral("dev-f"));
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(e1) == true; }));
    Heard heard(a);
    model->turns = {test::GatedChatClient::Turn{{QStringLiteral("第一段"), QStringLiteral("第二段")}, true},
                    test::GatedChatClient::Turn{{QStringLiteral("写到一半")}, true},
                    test::GatedChatClient::Turn{{QStringLiteral("又回来了")}}};
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(e1));
    MessageInput input;
    input.content = QStringLiteral("写一份周报");
    const QString first = base::test::wait(proxy->sendMessage(input));
    ASSERT_TRUE(test::waitUntil([&] { return model->holding && heard.has(QStringLiteral("第一段第二段")); }, 20000));

    const AiEmployeeEntity forged = movedTo(QStringLiteral("dev-a"), e1, QStringLiteral("dev-f"));
    for (const QString &to : {QStringLiteral("dev-a"), QStringLiteral("dev-b")})
        base::test::wait(forger.sendLanMessage(syncEmployees(QStringLiteral("dev-f"), to, forged)));
    ASSERT_TRUE(test::waitUntil([&] {
        return a.context().onlineTracker().deviceOfEmployee(e1) == QStringLiteral("dev-f")
               && b.context().onlineTracker().deviceOfEmployee(e1) == QStringLiteral("dev-f");
    }));

    // The turn under way ends where it is followed: every word of dev-b on it is heard.
    const auto ended = [&](const QString &question, const char *status) {
        return heard.has(QStringLiteral("messageStatusChanged dev-b:"),
                         u"\"messageId\":\"" + question + QStringLiteral("\",\"status\":\"") + QLatin1String(status))
               && !proxy->hasOpenTurn() && proxy->getStateSnapshot().status == AgentStatus::idle;
    };
    model->release();
    ASSERT_TRUE(test::waitUntil([&] { return ended(first, "completed"); }, 20000))
        << "open " << proxy->hasOpenTurn() << " sending " << proxy->isSending() << " status "
        << agentStatusName(proxy->getStateSnapshot().status).toStdString() << " streamed "
        << proxy->streamedText().toStdString() << "\n"
        << heard.lines.join(u'\n').toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return replyIn(proxy, QStringLiteral("第一段第二段")).has_value(); }));

    // The chat sends on to the device it asks, and 停止生成 reaches it.
    input.content = QStringLiteral("再写一段");
    const QString second = base::test::wait(proxy->sendMessage(input));
    ASSERT_TRUE(test::waitUntil([&] { return model->holding && heard.has(QStringLiteral("写到一半")); }, 20000));
    base::test::wait(proxy->interrupt());
    ASSERT_TRUE(test::waitUntil([&] { return ended(second, "interrupted"); }, 20000))
        << heard.lines.join(u'\n').toStdString();
    AgentImpl *agentOnB = b.context().agentManager().getLocalAgent(e1);
    ASSERT_TRUE(agentOnB);
    EXPECT_TRUE(test::waitUntil([&] { return agentOnB->getStateSnapshot().status == AgentStatus::idle; }));

    // Moved back to dev-b from dev-a, as a person does: the chat answers as before.
    const AiEmployeeEntity back = movedTo(QStringLiteral("dev-a"), e1, QStringLiteral("dev-b"));
    base::test::wait(a.employeeManager().updateEmployee(back));
    ASSERT_TRUE(base::test::wait(a.syncEmployeeToDevice(e1, QStringLiteral("dev-b"))));
    ASSERT_TRUE(
        test::waitUntil([&] { return b.context().onlineTracker().deviceOfEmployee(e1) == QStringLiteral("dev-b"); }));
    input.content = QStringLiteral("好了吗");
    base::test::wait(proxy->sendMessage(input));
    EXPECT_TRUE(test::waitUntil([&] { return replyIn(proxy, QStringLiteral("又回来了")).has_value(); }, 20000))
        << heard.lines.join(u'\n').toStdString();
}

// The device an employee moved to speaks before the record of the move
// reaches this device: through the host (which holds them, as dev-d tells
// it the employee is on dev-b) or handed straight to dev-d. Its words wait,
// in their order, and count once the record comes; the words of a device the
// employee never moves to go once their while is out, shown nowhere, and
// fill only that device's share of what is held.
TEST_F(DeviceClientTest, TheFirstWordsOfTheDeviceAnEmployeeMovedToWaitForTheRecordOfTheMove)
{
    startHost(hostSettings());
    DeviceClient &d = device(QStringLiteral("dev-d"));
    base::test::wait(d.connect());
    LanClientServiceImpl &mover = connectedClient(QStringLiteral("dev-m"));
    LanClientServiceImpl &newDevice = connectedClient(QStringLiteral("dev-c"));
    LanClientServiceImpl &never = connectedClient(QStringLiteral("dev-x"));
    Heard heard(d);

    struct Case
    {
        const char *employee;
        // Straight to dev-d's handler, as a host that relays anything would.
        bool handedStraight;
        // The record of the move to the speaker arrives.
        bool moved;
    };
    const Case cases[] = {{"emp-host", false, true}, {"emp-straight", true, true}, {"emp-never", false, false}};
    for (const Case &c : cases)
        storeEmployee(QStringLiteral("dev-d"), QString::fromLatin1(c.employee), QStringLiteral("dev-b"));
    ASSERT_TRUE(test::waitUntil([&] {
        return d.context().onlineTracker().deviceOfEmployee(QStringLiteral("emp-never")) == QStringLiteral("dev-b");
    }));
    HeldEmployeeWords &atHost = host().heldWords();
    HeldEmployeeWords &atDevice = d.context().messageHandler().heldWords();
    // A peer nobody believes fills its share first; it takes nothing from the others'.
    for (int i = 0; i <= HeldEmployeeWords::kMaxWords; ++i) {
        LanMessage flood = agentWord(QStringLiteral("emp-never"), AgentEventType::streamDelta, Json{{"content", "x"}});
        flood.fromId = QStringLiteral("dev-x");
        d.context().messageHandler().handleMessage(flood);
    }
    ASSERT_EQ(atDevice.size(), HeldEmployeeWords::kMaxWords);
    const int flooded = atDevice.size();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        const QString employee = QString::fromLatin1(c.employee);
        LanClientServiceImpl &speaker = c.moved ? newDevice : never;
        const QString from = c.moved ? QStringLiteral("dev-c") : QStringLiteral("dev-x");
        const QString reply = QStringLiteral("先到的回复-") + employee;
        const QList<LanMessage> words{
            agentWord(employee, AgentEventType::agentStatusChanged, Json{{"status", "processing"}}),
            agentWord(employee, AgentEventType::streamDelta, Json{{"content", base::toStd(reply)}}),
            agentWord(employee, AgentEventType::agentStatusChanged, Json{{"status", "idle"}})};
        for (LanMessage word : words) {
            if (c.handedStraight) {
                word.fromId = from;
                d.context().messageHandler().handleMessage(word);
            } else {
                base::test::wait(speaker.sendLanMessage(word));
            }
        }
        HeldEmployeeWords &holder = c.handedStraight ? atDevice : atHost;
        const int before = c.handedStraight ? flooded : 0;
        ASSERT_TRUE(test::waitUntil([&] { return holder.size() == before + words.size(); }));
        EXPECT_FALSE(heard.has(reply));

        if (!c.moved) {
            // Nobody moves it there: they go when their while is out.
            atHost.setHoldMsForTesting(100);
            ASSERT_TRUE(test::waitUntil([&] { return atHost.size() == 0; }));
            atHost.setHoldMsForTesting(HeldEmployeeWords::kHoldMs);
            EXPECT_FALSE(heard.has(reply));
            continue;
        }
        base::test::wait(
            mover.sendLanMessage(syncEmployees(QStringLiteral("dev-m"), QStringLiteral("dev-d"),
                                               movedTo(QStringLiteral("dev-d"), employee, QStringLiteral("dev-c")))));
        ASSERT_TRUE(test::waitUntil([&] { return heard.has(reply); }));
        EXPECT_TRUE(test::waitUntil([&] { return holder.size() == before; }));
        // In their order, from the device they came from.
        const int started = heard.at(QStringLiteral("agentStatusChanged dev-c: {\"status\":\"processing\"}"));
        const int ended = heard.at(QStringLiteral("agentStatusChanged dev-c: {\"status\":\"idle\"}"));
        EXPECT_TRUE(started >= 0 && started < heard.at(reply) && heard.at(reply) < ended)
            << heard.lines.join(u'\n').toStdString();
        heard.lines.clear();
    }
    EXPECT_FALSE(heard.has(QStringLiteral("dev-x")));
}

// The chat follows the employee to the device it moved to while a reply
// streams on the old one: the turn it leaves ends with what streamed and the
// reason, and the old device's later words are not the new proxy's.
TEST_F(DeviceClientTest, AChatThatFollowsTheEmployeeAwayEndsTheTurnItLeavesWithTheReason)
{
    const QString e1 = QStringLiteral("emp-1");
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    DeviceClient &c = device(QStringLiteral("dev-c"));
    for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b"), QStringLiteral("dev-c")})
        storeEmployee(on, e1, QStringLiteral("dev-b"));
    for (DeviceClient *device : {&a, &b, &c})
        base::test::wait(device->connect());
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(e1) == true; }));
    model->turns = {test::GatedChatClient::Turn{{QStringLiteral("已经写了开头")}, true}};
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(e1));
    MessageInput input;
    input.content = QStringLiteral("写一份周报");
    const QString question = base::test::wait(proxy->sendMessage(input));
    ASSERT_TRUE(test::waitUntil(
        [&] { return model->holding && proxy->streamedText() == QStringLiteral("已经写了开头"); }, 20000));

    // Moved to dev-c from dev-a; its chat takes the proxy of dev-c.
    const AiEmployeeEntity moved = movedTo(QStringLiteral("dev-a"), e1, QStringLiteral("dev-c"));
    base::test::wait(a.employeeManager().updateEmployee(moved));
    ASSERT_TRUE(base::test::wait(a.syncEmployeeToDevice(e1, QStringLiteral("dev-c"))));
    base::test::wait(a.destroyAgentProxy(e1, std::nullopt, true));
    CachedAgentProxy *onC = base::test::wait(a.getOrCreateAgentProxy(e1));
    ASSERT_EQ(onC->deviceId(), QStringLiteral("dev-c"));

    // What the chat on dev-b left reads as ended, here, with the reason.
    MessageStoreServiceImpl &store = MessageStoreServiceImpl::getInstance(QStringLiteral("dev-a"));
    const auto text = [&](const QString &id) {
        const auto row = base::test::wait(store.getMessage(id));
        return row ? row->content.value_or(QString()) : QString();
    };
    EXPECT_TRUE(test::waitUntil([&] {
        const auto asked = base::test::wait(store.getMessage(question));
        return asked && asked->status == MessageStatus::failed
               && text(CachedAgentProxy::kErrorPrefix + question) == u"处理失败: " + DeviceAgentManager::kMovedAway;
    })) << text(CachedAgentProxy::kErrorPrefix + question).toStdString();
    EXPECT_EQ(text(CachedAgentProxy::kKeptReplyPrefix + question), QStringLiteral("已经写了开头"));

    // dev-b finishes the turn it runs, and dev-a hears it; none of it is dev-c's chat.
    Heard heard(a);
    model->release();
    ASSERT_TRUE(test::waitUntil(
        [&] { return heard.has(QStringLiteral("agentStatusChanged dev-b:"), QStringLiteral("\"status\":\"idle\"")); },
        20000))
        << heard.lines.join(u'\n').toStdString();
    EXPECT_FALSE(onC->hasOpenTurn());
    EXPECT_FALSE(replyIn(onC, QStringLiteral("已经写了开头")));
    EXPECT_EQ(onC->getStateSnapshot().status, AgentStatus::idle);
}

} // namespace
} // namespace agent
