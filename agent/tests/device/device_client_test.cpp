/*
 * Runs several device clients of one process against a real loopback host and checks what one
 * device learns of, or is told by, another: replies and unread counts, online state, pairing,
 * model configurations, device details and synced rows. The usual path is to start the host, make
 * the devices, connect them and wait until the host has registered them. Each device has a store
 * of its own, so an employee is written to every device that has to know it, unless the sync
 * itself is being tested. What crosses the LAN arrives later than the call that caused it, so
 * results on the other side are polled for, and a thing that must not happen is checked after a
 * settling time or after a later message that proves the earlier ones were handled. The last two
 * tests use a bare LAN client as a paired peer that speaks for devices and employees that are not
 * its own.
 */
#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/device_config_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/shared/chat_message.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/core/gated_chat_client.h"
#include "agent/tests/device/device_client_fixture.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include <algorithm>

namespace agent {
namespace {

using base::Json;

// emp-1 is known on dev-a but runs on dev-b. The message goes in through dev-a's proxy, the agent
// has to start on dev-b alone, and dev-a learns of the reply in three separate ways that the test
// checks one after another: the agent event, the unread count, and the latest message kept for the
// pair of employee and device.
TEST_F(DeviceClientTest, AMessageOnOneDeviceRunsOnTheEmployeesDeviceAndItsEventsAndUnreadCountComeBack)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    // Both rows name dev-b as the current device. dev-a's copy is what makes the proxy point to
    // dev-b, as the check of deviceId() shows; dev-b's copy gives the device that runs the agent a
    // record of its own. The two stores are separate, so writing one row does not supply the
    // other.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    std::vector<AgentEvent> events;
    QObject scope; // goes before the vectors its listeners fill
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onAgentEvent, &scope,
                     [&events](const AgentEvent &e) { events.push_back(e); });

    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-1")));
    ASSERT_EQ(proxy->deviceId(), QStringLiteral("dev-b"));
    MessageInput input;
    input.content = QStringLiteral("你好");
    ASSERT_FALSE(base::test::wait(proxy->proxy().sendMessage(input)).isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return model->calls >= 1; }, 10000));
    // The model is shared by the devices of the fixture, so its call count shows that a turn ran
    // but not where. The pair of lookups settles that: a local agent exists on dev-b and none was
    // made on dev-a.
    EXPECT_NE(b.context().agentManager().getLocalAgent(QStringLiteral("emp-1")), nullptr);
    EXPECT_EQ(a.context().agentManager().getLocalAgent(QStringLiteral("emp-1")), nullptr);

    // The reply comes back as an event of dev-b, the latest message and one unread.
    const auto completed = [&] {
        // The role is part of the match because a status change can concern the question as well
        // as the reply; a completed question would otherwise end the wait before the assistant had
        // answered. The sender id is checked too, so that an event made on dev-a itself does not
        // count.
        for (const AgentEvent &e : events)
            if (e.type == AgentEventType::messageStatusChanged && e.fromDeviceId == QStringLiteral("dev-b")
                && e.employeeId == QStringLiteral("emp-1") && e.data.value("status", "") == "completed"
                && e.data.value("role", "") == "assistant")
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(completed, 10000));
    ASSERT_TRUE(
        test::waitUntil([&] { return a.notificationHub().getUnreadCount(QStringLiteral("emp-1")) >= 1; }, 10000));
    const auto latest = a.context().notificationManager().latestMessage(QStringLiteral("emp-1"),
                                                                        QStringLiteral("dev-b"));
    // The latest message is looked up by employee and device together, here emp-1 on dev-b. No
    // turn was set on the model in this test, so 好的 is the reply it gives by itself.
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->content.value_or(QString()), QStringLiteral("好的"));
    // dev-b's own view: its agent's reply is unread there too, and no event came back to itself as remote.
    EXPECT_FALSE(b.context().notificationManager().latestMessage(QStringLiteral("emp-1"), QStringLiteral("dev-a")));
}

// The online state on dev-a comes from the employee's current device and whether that device is
// present. Both rows are stored on dev-a only: emp-1 points to dev-b and has to follow dev-b's
// link down and up, while emp-own points to dev-a and has to stay online all the while. dev-b
// holds no row at all, so nothing it says about employees is needed for this.
TEST_F(DeviceClientTest, ADeviceThatLeavesTakesItsEmployeesOfflineAndComesBackOnline)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-own"), QStringLiteral("dev-a"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == true; }));
    // The vectors are declared before the scope object and so outlive it, which ends the
    // connections before the vectors go. The listeners are attached only once emp-1 is online,
    // which keeps the first connecting phase mostly out of the records; what may still trail in is
    // dealt with by the filter and by looking at the last entry.
    std::vector<std::pair<QString, bool>> online;
    std::vector<DeviceEvent> devices;
    QObject scope;
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onEmployeeOnlineEvent, &scope,
                     [&online](const EmployeeOnlineEvent &e) { online.emplace_back(e.employeeId, e.isOnline); });
    // Only comings and goings: what dev-b announced of itself on joining may still arrive.
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onDeviceEvent, &scope, [&devices](const DeviceEvent &e) {
        if (e.type != DeviceEventType::infoChanged)
            devices.push_back(e);
    });

    base::test::wait(b.disconnect());
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == false; }));
    // The pull made on connecting may still announce emp-1 online once before the leave arrives.
    ASSERT_TRUE(test::waitUntil([&] {
        return !devices.empty() && !online.empty() && online.back() == std::make_pair(QStringLiteral("emp-1"), false);
    }));
    // With infoChanged filtered out, the first event kept has to be the leave itself. It carries
    // the device with its status already set to offline, and by then the cached device list must
    // not hold dev-b any more, so both the event and the list are checked.
    EXPECT_EQ(devices.front().type, DeviceEventType::offline);
    EXPECT_EQ(devices.front().device.id, QStringLiteral("dev-b"));
    EXPECT_EQ(devices.front().device.status.value_or(QString()), QStringLiteral("offline"));
    EXPECT_EQ(a.isEmployeeOnline(QStringLiteral("emp-own")), true);
    for (const LanDeviceInfo &info : a.cachedDevices())
        EXPECT_NE(info.id, QStringLiteral("dev-b"));

    base::test::wait(b.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == true; }));
    // The state holder delivers its events after the publisher returns.
    EXPECT_TRUE(test::waitUntil([&] { return online.back() == std::make_pair(QStringLiteral("emp-1"), true); }));
}

// While this device's link is down (its host stopped) nobody on another
// device can be reached: an employee there stays offline here whatever is
// read again meanwhile, and is online once the link is back.
TEST_F(DeviceClientTest, WhileTheLinkIsDownAnotherDevicesEmployeeStaysOfflineHere)
{
    startHost(hostSettings());
    // The port is noted before the stop because the clients go on trying the address they were
    // initialised with. A host started again on another port would leave them reconnecting until
    // the wait ran out.
    const quint16 port = host().hostPort();
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == true; }));

    base::test::wait(host().stop());
    // Both conditions have to hold together: dev-a has noticed the loss of its link, and the
    // online tracker has drawn the conclusion for emp-1. Waiting for the state alone could let the
    // next step start while emp-1 still reads as online.
    ASSERT_TRUE(test::waitUntil([&] {
        return a.connectionState() == DeviceConnectionState::reconnecting
               && a.isEmployeeOnline(QStringLiteral("emp-1")) == false;
    }));
    // The record changed here, and every employee read again: still out of reach.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    // The refresh is awaited so that the check after it sees its outcome. The stored record still
    // names dev-b as before, so a tracker that went by the record alone would turn emp-1 online at
    // this point.
    base::test::wait(a.context().onlineTracker().refreshEmployeeOnlineStates());
    EXPECT_EQ(a.isEmployeeOnline(QStringLiteral("emp-1")), false);
    // This guards the check above: if the link had come back in the meantime, the employee's state
    // would say nothing about a link that is down.
    EXPECT_NE(a.connectionState(), DeviceConnectionState::connected);

    // The fresh settings differ from the first ones only in the port being fixed to the old one.
    // No connect() is called afterwards, so emp-1 can read as online again only if both clients
    // find the host by themselves.
    LanHostSettings again = hostSettings();
    again.port = port;
    startHost(again);
    EXPECT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == true; }, 20000));
}

// A device that read an employee's messages tells the others, whichever
// device the employee runs on, and they read as read everywhere; what its
// report says of the messages is left to the employee's own device, so a
// paired peer's report clears the count and shows nothing of its own.
TEST_F(DeviceClientTest, AnyDevicesReadReportClearsTheUnreadButOnlyTheEmployeesDeviceTellsItsPreview)
{
    // Three full devices and one bare LAN client take part. emp-1 runs on dev-b; dev-a and dev-c
    // are onlookers that both count its reply as unread. dev-c then reads it through the ordinary
    // path, and after that dev-f, a paired peer with no device client behind it, sends a report
    // written by hand.
    startHost(hostSettings());
    const QString e1 = QStringLiteral("emp-1");
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    DeviceClient &c = device(QStringLiteral("dev-c"));
    for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b"), QStringLiteral("dev-c")})
        storeEmployee(on, e1, QStringLiteral("dev-b"));
    for (DeviceClient *d : {&a, &b, &c})
        base::test::wait(d->connect());
    LanClientServiceImpl &forger = connectedClient(QStringLiteral("dev-f"));
    ASSERT_TRUE(test::waitUntil([&] { return a.isEmployeeOnline(e1) == true && c.isEmployeeOnline(e1) == true; }));
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(e1));
    MessageInput input;
    input.content = QStringLiteral("你好");
    base::test::wait(proxy->sendMessage(input));
    // Both onlookers must have their unread reply before dev-c opens the chat. If dev-c opened it
    // first, the reply could still be on its way to dev-a and the later zero there would only mean
    // that nothing had arrived yet.
    ASSERT_TRUE(test::waitUntil(
        [&] { return a.notificationHub().getUnreadCount(e1) >= 1 && c.notificationHub().getUnreadCount(e1) >= 1; },
        10000));

    // dev-c opens the chat: read there, read on dev-a too.
    base::test::wait(c.setCurrentOpenSession(e1, QStringLiteral("dev-b")));
    // Zero is awaited here and the count is then set to 2 by hand. Without that the second wait
    // for zero, the one for dev-f's report, would be met by this first reading and the report
    // might not have been handled when the preview is checked.
    ASSERT_TRUE(test::waitUntil([&] { return a.notificationHub().getUnreadCount(e1) == 0; }, 10000));

    // dev-f reports a reading of its own that carries a preview of its making.
    a.notificationHub().restoreUnreadCount(2, e1);
    // The summary is made as hard to turn down as it can be: it names the right employee and the
    // device the employee runs on, and its update time lies a minute ahead of now, so a comparison
    // that lets the newer summary win would take it over the real one.
    SessionSummaryEntity made;
    made.employeeId = e1;
    made.deviceId = QStringLiteral("dev-b");
    made.lastMsgId = QStringLiteral("冒名-预览");
    made.lastMsgContent = QStringLiteral("冒名-预览");
    made.updateTime = base::Clock::current().nowMs() + 60'000;
    LanMessage report = LanMessage::make(LanMessageType::agentSessionSummaryChanged);
    report.topic = QStringLiteral("t");
    // The three names in the report play different parts: emp-1 is whose messages were read, dev-b
    // is where that employee runs, and dev-f is the reader. The reader may be any device, which is
    // why the count has to clear, while the summary inside is dev-b's to tell.
    report.content = QString::fromStdString(
        Json{{"employeeId", "emp-1"}, {"fromDeviceId", "dev-b"}, {"readerDeviceId", "dev-f"}, {"summary", made.toMap()}}
            .dump());
    base::test::wait(forger.sendLanMessage(report));
    // The count going from 2 to 0 is the sign that the report was handled. Only after that do the
    // next checks mean anything, since they look for something that must not have been taken over.
    ASSERT_TRUE(test::waitUntil([&] { return a.notificationHub().getUnreadCount(e1) == 0; }, 10000));
    const auto latest = a.context().notificationManager().latestMessage(e1, QStringLiteral("dev-b"));
    ASSERT_TRUE(latest);
    EXPECT_NE(latest->id, QStringLiteral("冒名-预览"));
    // The preview lives in two places, the latest message held by the notification manager and the
    // summary row in dev-a's database, and both are looked at. The row may be absent; the check
    // fails only if there is one and it carries the text dev-f made up.
    const auto kept = base::test::wait(SessionSummaryStore(DatabaseManager::getInstance(QStringLiteral("dev-a")))
                                           .getSummary(e1, QStringLiteral("dev-b")));
    EXPECT_FALSE(kept && kept->lastMsgContent == QStringLiteral("冒名-预览"));
}

// No host is started, so the online state here owes nothing to the LAN. The second client opens
// the same storage folder, since the folder is derived from the id, and no employee is stored
// after the restart: being online has to come from what initialisation reads, not from a change
// that happens to trigger it.
TEST_F(DeviceClientTest, AfterARestartAnEmployeeOfThisDeviceIsOnlineBeforeAnyChange)
{
    DeviceClient &first = device(QStringLiteral("dev-a"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-own"), QStringLiteral("dev-a"));
    ASSERT_TRUE(test::waitUntil([&] { return first.isEmployeeOnline(QStringLiteral("emp-own")) == true; }));

    base::test::wait(first.context().agentManager().disposeAll());
    test::settle(30);
    // The vector still points to the client from before the reset. It is emptied so that TearDown
    // deals only with the client made afterwards; the agents of the first one are disposed of just
    // above, as TearDown would have done.
    clients.clear();
    base::resetAllForTesting();

    DeviceClient &again = device(QStringLiteral("dev-a"));
    EXPECT_TRUE(test::waitUntil([&] { return again.isEmployeeOnline(QStringLiteral("emp-own")) == true; }));
}

// Sending succeeds even though there is nothing to answer with. The failure comes back as an
// assistant message with the status failed, which is where a user looking at the chat finds it,
// and its text has to name the cause and what to do about it. The device has no host to connect
// to, so the whole path is local to dev-a.
TEST_F(DeviceClientTest, AMessageToAnEmployeeWithoutAModelEndsInAnErrorTheUserCanActOn)
{
    DeviceClient &a = device(QStringLiteral("dev-a"));
    // This replaces the factory that device() installed and leaves out the step that hands over
    // the shared model. It has to be set before the proxy is asked for, so that the agent of
    // emp-own is made with it. The sleeper returns at once, so no real time is spent on pauses.
    a.context().agentManager().setAdapterFactory([](const AiEmployeeEntity &) {
        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        return adapter;
    });
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-own"), QStringLiteral("dev-a"));
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-own")));
    MessageInput input;
    input.content = QStringLiteral("你好");
    base::test::wait(proxy->proxy().sendMessage(input));

    std::optional<QString> shown;
    // The messages are read afresh at each look, because the failed reply is added some time after
    // sendMessage has returned. The text is copied out as soon as a failed assistant message is
    // found, and compared in full once the wait is over.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        for (const AgentMessage &m : base::test::wait(proxy->getMessages()))
            if (m.role == QStringLiteral("assistant") && m.status == QStringLiteral("failed"))
                shown = m.content;
        return shown.has_value();
        },
        10000));
    EXPECT_EQ(*shown, QStringLiteral("处理失败: AI未配置，请先选择AI提供商"));
}

// An employee on 使用默认模型 (no model of its own) runs on its device's
// default, the model selected there, else the first listed, as the chip shows;
// a device with no model at all tells the sender why.
TEST_F(DeviceClientTest, AnEmployeeWithoutAModelRunsOnItsDevicesDefaultElseTheSenderSeesWhy)
{
    // The list of requests is declared before the server, whose handler writes to it, so it is
    // still there for as long as the server can be called. The handler gives the same reply to
    // every request; the cases are told apart by the model name and the key in what was asked, not
    // by what came back.
    QList<test::FakeLlmServer::Request> asked;
    test::FakeLlmServer server([&asked](const test::FakeLlmServer::Request &request) {
        asked << request;
        return test::FakeLlmServer::Reply{
            200, test::FakeLlmServer::sse(
                     {R"({"choices":[{"index":0,"delta":{"content":"默认模型在此"},"finish_reason":null}]})",
                      R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})", "[DONE]"})};
    });
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    // dev-b's agents talk to a real model endpoint, with what they are given.
    b.context().agentManager().setAdapterFactory([](const AiEmployeeEntity &) {
        // No chat capability is set on the adapter, unlike in the fixture's factory. An agent on
        // dev-b therefore has only what it gets from dev-b's model configurations, which is the
        // choice under test.
        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        return adapter;
    });
    // The selected entry is deliberately the second one. Were it the first, choosing the selected
    // model and falling back to the first listed would give the same result, and the two cases
    // could not be told apart.
    const QList<Json> listed{Json{{"uuid", "other"},
                                  {"name", "备用"},
                                  {"type", "openai"},
                                  {"model", "not-this"},
                                  {"apiKey", "sk-other"},
                                  {"baseUrl", base::toStd(server.baseUrl())},
                                  {"isSelected", false}},
                             Json{{"uuid", "main"},
                                  {"name", "默认"},
                                  {"type", "openai"},
                                  {"model", "house-model"},
                                  {"apiKey", "sk-house"},
                                  {"baseUrl", base::toStd(server.baseUrl())},
                                  {"isSelected", true}}};
    // The provider reads this list by reference whenever it is asked, so changing the list changes
    // what dev-b has without setting a new provider. It is a copy of listed, which stays as
    // written and can be put back after a case has emptied or altered the list.
    QList<Json> configs = listed;
    b.setLocalModelConfigProvider([&configs]() -> QCoro::Task<QList<Json>> {
        QList<Json> copy = configs; // co_return of the captured list would move it out
        co_return copy;
    });
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));

    // An assistant message without text does not count, so a reply that has begun but holds
    // nothing yet is passed over. The last match wins, and there is no value at all until the
    // first reply or failure text is there.
    const auto lastAssistant = [](CachedAgentProxy *proxy) -> std::optional<AgentMessage> {
        std::optional<AgentMessage> last;
        for (const AgentMessage &m : base::test::wait(proxy->getMessages()))
            if (m.role == QStringLiteral("assistant") && !m.content.value_or(QString()).isEmpty())
                last = m;
        return last;
    };
    struct Case
    {
        const char *employee;
        bool listed;
        bool selected;
        const char *shown;
        const char *model;
        const char *key;
    };
    // emp-default finds main selected and asks for house-model with sk-house. emp-first gets the
    // same list with nothing selected and falls to the first entry, not-this with sk-other.
    // emp-none gets an empty list, so no request goes out and the failure text is shown. A null
    // model marks the case without a model. Each case has an employee of its own, so no earlier
    // reply can be mistaken for the one awaited.
    const Case cases[] = {{"emp-default", true, true, "默认模型在此", "house-model", "Bearer sk-house"},
                          {"emp-first", true, false, "默认模型在此", "not-this", "Bearer sk-other"},
                          {"emp-none", false, false, "处理失败: AI未配置，请先选择AI提供商", nullptr, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.employee);
        configs = c.listed ? listed : QList<Json>();
        // The flag is rewritten on every entry instead of being taken from the list. With selected
        // true only main gets it, and with selected false no entry has it, which is what forces
        // the fall back to the first one. An empty list leaves the loop with nothing to do.
        for (Json &config : configs)
            config["isSelected"] = c.selected && config["uuid"] == "main";
        const QString id = QLatin1String(c.employee);
        // dev-a needs the row to find out where the employee runs, dev-b needs it to run the
        // employee. Both name dev-b, so dev-a's own lack of model configurations plays no part in
        // the outcome.
        for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b")})
            storeEmployee(on, id, QStringLiteral("dev-b"));
        CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(id));
        ASSERT_EQ(proxy->deviceId(), QStringLiteral("dev-b"));
        // The number of requests before the message is kept so that the case can ask for exactly
        // one more, or for none at all. The list goes on growing across the cases and is not
        // cleared.
        const qsizetype before = asked.size();
        MessageInput input;
        input.content = QStringLiteral("你好");
        base::test::wait(proxy->proxy().sendMessage(input));
        std::optional<AgentMessage> reply;
        // The lambda assigns and tests at once: reply keeps the message that ended the wait, so
        // the checks below look at that same message and not at a later reading.
        ASSERT_TRUE(test::waitUntil([&] { return (reply = lastAssistant(proxy)).has_value(); }, 20000));
        // The two sides are compared as booleans: the reply has to be failed exactly when the case
        // expects no model. The same line therefore covers the good cases and the bad one.
        EXPECT_EQ(reply->status == u"failed", !c.model);
        EXPECT_EQ(reply->content.value_or(QString()), QString::fromUtf8(c.shown));
        if (c.model) {
            ASSERT_EQ(asked.size(), before + 1);
            const Json body = Json::parse(asked.back().body.toStdString());
            EXPECT_EQ(body["model"], c.model);
            EXPECT_EQ(asked.back().headers.value("authorization"), c.key);
        } else {
            EXPECT_EQ(asked.size(), before) << "no request without a model";
        }
    }

    // A model made later serves the agent already made, at its next turn.
    configs = listed;
    // emp-none already has a proxy and an agent from the case without models. With the full list
    // back in place, and main selected in it, the next message has to reach house-model without
    // the agent being made anew or told of the change.
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(QStringLiteral("emp-none")));
    MessageInput again;
    again.content = QStringLiteral("再试一次");
    base::test::wait(proxy->proxy().sendMessage(again));
    ASSERT_TRUE(test::waitUntil(
        [&] {
        // The failure from the earlier turn is still an assistant message with text, so
        // lastAssistant has a value from the start. The wait therefore compares the content and
        // ends only when the new reply has become the last one.
        const auto reply = lastAssistant(proxy);
        return reply && reply->content == QStringLiteral("默认模型在此");
        },
        20000));
    EXPECT_EQ(Json::parse(asked.back().body.toStdString())["model"], "house-model");
}

// The host stops and comes back on its port: both devices read as
// reconnecting meanwhile, connected after, and what one shared meanwhile
// reaches the other.
TEST_F(DeviceClientTest, ASkillSharedWhileTheHostIsStoppedReachesTheOtherDeviceWhenItIsBack)
{
    startHost(hostSettings());
    // Kept so that the second host can be started on the same port; it is the address both clients
    // keep trying while they reconnect.
    const quint16 port = host().hostPort();
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));

    base::test::wait(host().stop());
    // Both clients must have noticed the loss before the skill is made. If one of them still
    // counted as connected, the skill might be put down to a message sent live, and the test would
    // not show that it is caught up on later. The state is printed as a number when the wait
    // fails.
    for (DeviceClient *client : {&a, &b})
        ASSERT_TRUE(
            test::waitUntil([&] { return client->connectionState() == DeviceConnectionState::reconnecting; }, 10000))
            << int(client->connectionState());
    GlobalSkillEntity skill;
    skill.uuid = QStringLiteral("g-shared");
    skill.name = QStringLiteral("周报");
    skill.skillType = QStringLiteral("config");
    skill.config = QStringLiteral(R"({"prompt":"写周报"})");
    // The skill is created through dev-a's manager while no host is there to carry it, so at this
    // point it exists in dev-a's store alone.
    base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a")).createSkill(skill));

    LanHostSettings again = hostSettings();
    again.port = port;
    startHost(again);
    // No connect() and no sync is called from here on. The clients have to come back by themselves
    // and the skill has to follow from that, so the wait for the link is kept apart from the wait
    // for the skill: a failure then shows which of the two did not happen.
    for (DeviceClient *client : {&a, &b})
        ASSERT_TRUE(test::waitUntil([&] { return client->isConnected(); }, 20000)) << int(client->connectionState());
    ASSERT_TRUE(test::waitUntil(
        [&] {
        return base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-b")).getSkill(skill.uuid))
            .has_value();
        },
        20000));
}

// This is the case of coming back one after the other. Unlike in the test before it, the client
// disconnects on purpose and so has to be connected again by hand, and the host's own device is
// back and done with its pull before that. What the client changed alone must then reach the
// host's device because the client has returned, not because of a pull made by the host's device
// on its own connecting.
TEST_F(DeviceClientTest, WhatAClientChangedWhileTheHostWasDownReachesTheHostWhenTheClientComesBackAfterIt)
{
    startHost(hostSettings());
    const quint16 port = host().hostPort();
    DeviceClient &hostSide = device(QStringLiteral("dev-a"));
    DeviceClient &client = device(QStringLiteral("dev-b"));
    base::test::wait(hostSide.connect());
    base::test::wait(client.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));

    // The host app goes down with its own device; the client works on alone.
    base::test::wait(hostSide.disconnect());
    // The host's device has left by now and the client leaves next, so the skill and the employee
    // below are made on dev-b with neither a link nor a host.
    base::test::wait(host().stop());
    base::test::wait(client.disconnect());
    GlobalSkillEntity skill;
    skill.uuid = QStringLiteral("g-while-away");
    skill.name = QStringLiteral("日报");
    skill.skillType = QStringLiteral("config");
    skill.config = QStringLiteral(R"({"prompt":"写日报"})");
    base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-b")).createSkill(skill));
    // A second kind of record is changed as well. A skill and an employee are each looked for on
    // dev-a at the end, so bringing over only one of the two is not enough.
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-away"), QStringLiteral("dev-b"));

    // The host is back first and pulls while the client is still away: nothing to find.
    LanHostSettings again = hostSettings();
    // The client holds the port it was initialised with, so the host has to be found on that same
    // port when the client connects again.
    again.port = port;
    startHost(again);
    base::test::wait(hostSide.connect());
    // The pulls that hostSide started on connecting are allowed to finish first. The check after
    // them, that dev-a does not have the skill, is the ground for the rest: it shows that the
    // later arrival comes with the client's return.
    ASSERT_TRUE(test::waitUntil([&] { return hostSide.dataSync().runningPulls() == 0; }, 20000));
    EXPECT_FALSE(base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a")).getSkill(skill.uuid)));

    // The client comes back later; no page of either device asks for anything.
    base::test::wait(client.connect());
    // The manager is asked anew at each look, since the skill lands in dev-a's store at some point
    // after connect() has returned on the client's side.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        return base::test::wait(GlobalSkillManagerImpl::getInstance(QStringLiteral("dev-a")).getSkill(skill.uuid))
            .has_value();
        },
        20000));
    // The employee is waited for separately, because nothing says that the two kinds of record
    // arrive together or in this order.
    ASSERT_TRUE(test::waitUntil(
        [&] {
        return base::test::wait(hostSide.employeeManager().getEmployee(QStringLiteral("emp-away"))).has_value();
        },
        20000));
}

// dev-a and dev-b share the pairing secret, dev-c is given another one. The test follows dev-c
// through each way in: registering with the host, calling a peer, and sending a message that
// claims news of emp-1. dev-b listens from before dev-c exists, and at the end the paired devices
// are shown to work as before.
TEST_F(DeviceClientTest, AClientWithoutTheSpacesSecretIsRefusedEverywhere)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    // Every LAN message dev-b's state holder passes on is kept, whatever its kind, and the sender
    // is looked at afterwards. A message from dev-c would thus be found even if dev-b had no use
    // for it.
    std::vector<LanMessage> seenByB;
    QObject scope;
    QObject::connect(&b.stateHolder(), &DeviceStateHolder::onLanMessage, &scope,
                     [&seenByB](const LanMessage &m) { seenByB.push_back(m); });
    // The row has two uses: it gives dev-b an employee that dev-c's made-up summary can refer to,
    // and it is what the call from dev-a at the end has to bring back.
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));

    DeviceClient &c = device(QStringLiteral("dev-c"), QByteArray("not the space's secret"));
    try {
        base::test::wait(c.connect());
    } catch (const std::exception &) {
        // Refused at once or after the proof: either way no link.
    }
    // The host drops it at registration; the monitor's next look finds no link.
    DeviceConnectionManager &link = c.context().connectionManager();
    // The refusal may leave no LAN client at all or one that is no longer connected, and either
    // counts as being without a link. checkConnection() is then run by hand, so the test does not
    // have to wait for the monitor to come round.
    ASSERT_TRUE(test::waitUntil([&] { return !link.lanClient() || !link.lanClient()->isConnected(); }));
    link.checkConnection();
    EXPECT_FALSE(c.isConnected());
    EXPECT_FALSE(registered(QStringLiteral("dev-c")));
    // The call has to end in an exception. ADD_FAILURE only records a failure and does not throw,
    // so getting as far as that line is what marks the test as failed; the handler then checks
    // that the reason given is the lack of a connection.
    try {
        base::test::wait(
            link.invokeRemote(QStringLiteral("dev-b"), QStringLiteral("hostGetEmployee"), Json{{"uuid", "emp-1"}}));
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
    }
    // What it tries to announce reaches nobody.
    LanMessage summary = LanMessage::make(LanMessageType::agentSessionSummaryChanged);
    // The message is filled in by hand so that it would be noticed if it got through: the sender
    // id is what the loop below looks for, and the unread count of 9 for emp-1 would show in
    // dev-b's count, which has to stay at 0.
    summary.fromId = QStringLiteral("dev-c");
    summary.topic = QStringLiteral("t");
    summary.content = QString::fromStdString(Json{
        {"employeeId", "emp-1"}, {"summary", {{"employee_id", "emp-1"}, {"device_id", "dev-c"}, {"unread_count", 9}}}}
                                                 .dump());
    // Whether the send throws or is quietly dropped is left open. What matters is the outcome on
    // dev-b, so the exception is swallowed here and the listener's record decides.
    try {
        base::test::wait(c.sendLanMessage(summary));
    } catch (const std::exception &) {
    }
    // Nothing is expected to arrive, so there is no condition to wait for. Some time has to pass
    // first, or an empty record would only mean that the message had not had time to come.
    test::settle(100);
    for (const LanMessage &m : seenByB)
        EXPECT_NE(m.fromId.value_or(QString()), QStringLiteral("dev-c")) << m.toString().toStdString();
    EXPECT_EQ(b.notificationHub().getUnreadCount(QStringLiteral("emp-1")), 0);
    // The paired devices still reach each other.
    const Json reply = base::test::wait(a.context().connectionManager().invokeRemote(
        QStringLiteral("dev-b"), QStringLiteral("hostGetEmployee"), Json{{"uuid", "emp-1"}}));
    // This is the counterpart to the checks above. The same method that dev-c could not call
    // brings dev-a the employee, so the silence was due to the refusal and not to a host or a
    // dev-b that had stopped answering.
    EXPECT_EQ(reply["result"]["employee"]["uuid"], "emp-1");
}

// Connected means the host took the pairing proof: so it is the moment connect
// returns, and a refused code ends disconnected with the refusal as the error,
// never passing through connected on the way.
TEST_F(DeviceClientTest, ConnectedMeansTheHostAcceptedThePairingCode)
{
    startHost(hostSettings());
    struct Case
    {
        const char *id;
        std::optional<QByteArray> secret;
        bool accepted;
    };
    // An empty secret keeps the one from the fixture's client settings, so dev-a is accepted;
    // dev-c replaces it and is refused. Both go through the same steps, and each expectation is
    // written as a choice on accepted.
    const Case cases[] = {{"dev-a", std::nullopt, true}, {"dev-c", QByteArray("not the space's secret"), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QString::fromLatin1(c.id);
        DeviceClient &client = device(id, c.secret);
        DeviceConnectionManager &link = client.context().connectionManager();
        // The listener is attached after the device is initialised and before it connects, so the
        // record holds the whole way from the first step to the last. A client that was connected
        // for a moment and then refused would show up here even though its final state is right.
        std::vector<DeviceConnectionState> states;
        QObject scope;
        QObject::connect(&link, &DeviceConnectionManager::connectionStateChanged, &scope,
                         [&states](DeviceConnectionState s) { states.push_back(s); });
        QString error;
        try {
            base::test::wait(client.connect());
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        // There is no waiting between the return of connect() and these checks, on purpose. The
        // client's own view and the host's register must both be settled the moment the call ends,
        // whether it returned or threw.
        EXPECT_EQ(client.isConnected(), c.accepted);
        EXPECT_EQ(registered(id), c.accepted);
        // Counting, instead of looking at the last state alone, catches a connected that was taken
        // back. For the accepted client exactly one is wanted, so a link that was announced twice
        // fails as well.
        EXPECT_EQ(std::count(states.begin(), states.end(), DeviceConnectionState::connected), c.accepted ? 1 : 0);
        // The record must hold something before back() may be called on it, so an empty one ends
        // the test here.
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), c.accepted ? DeviceConnectionState::connected : DeviceConnectionState::disconnected);
        EXPECT_EQ(error, c.accepted ? QString() : QStringLiteral("配对密钥不匹配，主机拒绝了连接"));
        // Nothing comes back up on its own: the refused client does not retry, the monitor agrees.
        test::settle(150);
        // The monitor's look is run by hand after the pause, since it is a second thing that could
        // bring a link up besides the client's own retry. Neither device may have a reconnect
        // waiting afterwards; the first half of the last check covers a refused device that has no
        // LAN client left.
        link.checkConnection();
        EXPECT_EQ(client.isConnected(), c.accepted);
        EXPECT_FALSE(link.lanClient() && link.lanClient()->hasReconnectPending());
    }
}

// Both providers count how often they are asked, and the counts are the real evidence: they tell
// an answer from the cache apart from one that was fetched again. dev-a reads dev-b's
// configurations, then dev-a announces its own and dev-b's callback has to fire.
TEST_F(DeviceClientTest, ModelConfigsOfAnotherDeviceAreCachedAndABroadcastMakesPeersRefetch)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    int providedB = 0;
    // Four entries are given out and only two can be used: one has no uuid and one has an empty
    // uuid. The result is a map keyed by uuid, so those two have to be left out, which is why
    // dev-a is expected to get a size of 2 with m2 among the keys.
    b.setLocalModelConfigProvider([&providedB]() -> QCoro::Task<QList<Json>> {
        ++providedB;
        co_return QList<Json>{Json{{"uuid", "m1"}, {"name", "一"}}, Json{{"name", "无 uuid"}}, Json{{"uuid", ""}},
                              Json{{"uuid", "m2"}, {"name", "二"}}};
    });
    int providedA = 0;
    a.setLocalModelConfigProvider([&providedA]() -> QCoro::Task<QList<Json>> {
        ++providedA;
        co_return QList<Json>{Json{{"uuid", "a1"}}};
    });
    // Not connected: no call is made.
    base::test::wait(a.broadcastModelConfigs());
    // The count shows how early the broadcast stops: without a connection not even dev-a's own
    // provider is asked.
    EXPECT_EQ(providedA, 0);
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));

    // The first call asks dev-b and brings providedB to 1. The second returns the same map with
    // the count still at 1, so it came from dev-a's cache. The third passes true, which goes past
    // the cache and brings the count to 2.
    const auto first = base::test::wait(a.getModelConfigsFromDevice(QStringLiteral("dev-b")));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.at(QStringLiteral("m2"))["name"], "二");
    EXPECT_EQ(base::test::wait(a.getModelConfigsFromDevice(QStringLiteral("dev-b"))), first);
    EXPECT_EQ(providedB, 1);
    base::test::wait(a.getModelConfigsFromDevice(QStringLiteral("dev-b"), true));
    EXPECT_EQ(providedB, 2);
    // Its own configurations come from its provider, without the LAN.
    EXPECT_EQ(base::test::wait(a.getModelConfigsFromDevice(QStringLiteral("dev-a"))).count(QStringLiteral("a1")), 1u);

    int told = 0;
    const int token = b.addRemoteModelConfigUpdatedCallback([&told] { ++told; });
    // The count is taken just before the broadcast because reading dev-a's own configurations
    // above has already moved it. Taking the difference keeps this check independent of what came
    // earlier.
    const int before = providedA;
    base::test::wait(a.broadcastModelConfigs());
    ASSERT_TRUE(test::waitUntil([&] { return told == 1; }));
    EXPECT_EQ(providedA, before + 1);
    // A second broadcast after the callback is removed must leave told at 1. Since nothing is
    // expected to happen, the test lets some time pass before it looks.
    b.removeRemoteModelConfigUpdatedCallback(token);
    base::test::wait(a.broadcastModelConfigs());
    test::settle(50);
    EXPECT_EQ(told, 1);
    // Without a source id the peer answers a refusal, not a failure.
    const Json refusal = base::test::wait(a.context().connectionManager().invokeRemote(
        QStringLiteral("dev-b"), QStringLiteral("hostSyncModelConfigs"), Json{{"sourceDeviceId", ""}}));
    // The refusal travels as an ordinary result with success set to false and a text, so
    // invokeRemote returns instead of throwing. A caller has to look into the result to learn that
    // nothing was done.
    EXPECT_EQ(refusal["result"]["success"], false);
    EXPECT_EQ(refusal["result"]["error"], "sourceDeviceId is required");
}

// dev-b starts with a name and a tag of its own, set while it is offline. dev-a then sends only a
// new name. The rename must go into dev-b's memory and its database, leave the tag alone because
// the request did not mention it, and make dev-b register again so that the host learns the new
// name.
TEST_F(DeviceClientTest, ADeviceRenamedByAPeerStoresTheNameKeepsItsTagsAndRegistersAgain)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    DeviceInfoConfig tagged;
    tagged.name = QStringLiteral("旧名字");
    tagged.tags = QStringList{QStringLiteral("办公室")};
    base::test::wait(b.updateDeviceInfo(tagged));
    // Only the name is filled in. The tags stay empty here, so a dev-b that stored the info as it
    // came, instead of merging it, would lose 办公室.
    DeviceInfoConfig renamed;
    renamed.name = QStringLiteral("新名字");
    // The same rename is tried first without a link. It must fail with the message about the
    // connection and not be taken as done, and dev-b is not connected either, so nothing could
    // have reached it.
    try {
        base::test::wait(a.updateRemoteDeviceInfo(renamed, QStringLiteral("dev-b")));
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
    }
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    // Registrations are counted from the host's log, as messages of type clientInfo. Both devices
    // have registered once already, so the count is noted here and the rename has to raise it.
    const std::size_t registrations = _hostLog.countOfType(LanMessageType::clientInfo);
    base::test::wait(a.updateRemoteDeviceInfo(renamed, QStringLiteral("dev-b")));
    // The name is checked without waiting: once the remote call has returned, dev-b has already
    // applied it. The stored copy is read through a store made for this purpose on dev-b's
    // database, so it does not come from what the client holds in memory.
    EXPECT_EQ(b.deviceName().value_or(QString()), QStringLiteral("新名字"));
    const DeviceConfigEntity stored = base::test::wait(
        DeviceConfigStore(DatabaseManager::getInstance(QStringLiteral("dev-b"))).getOrCreate(QStringLiteral("dev-b")));
    EXPECT_EQ(stored.deviceInfo.name.value_or(QString()), QStringLiteral("新名字"));
    EXPECT_EQ(stored.deviceInfo.tags, QStringList{QStringLiteral("办公室")});
    // The new registration is waited for, unlike the name, because it is a separate message from
    // dev-b to the host and may arrive after the answer to dev-a.
    ASSERT_TRUE(
        test::waitUntil([&] { return std::size_t(_hostLog.countOfType(LanMessageType::clientInfo)) > registrations; }));
    // Without a name the info is stored but nothing is announced.
    DeviceInfoConfig described;
    described.description = QStringLiteral("书房");
    // The description alone is no reason to tell anyone, so the count must be the same after a
    // short pause as it was before the update.
    const std::size_t now = _hostLog.countOfType(LanMessageType::clientInfo);
    base::test::wait(b.updateDeviceInfo(described));
    test::settle(50);
    EXPECT_EQ(std::size_t(_hostLog.countOfType(LanMessageType::clientInfo)), now);
}

#if defined(Q_OS_WIN)
const QString kThisSystem = QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
const QString kThisSystem = QStringLiteral("macos");
#else
// Any platform that is neither Windows nor macOS is expected to report itself under this name.
const QString kThisSystem = QStringLiteral("linux");
#endif

// The same fact, which system a device runs on, is checked where a peer would meet it: in the
// device list that dev-a fills from dev-b's answer, and in the registration that dev-b sent to the
// host. Asking without a connection is tried first and has to fail.
TEST_F(DeviceClientTest, ADeviceInfoRequestIsAnsweredByThePeersAndFillsTheCache)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    try {
        base::test::wait(a.requestDeviceInfoBroadcast());
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
    }
    DeviceInfoConfig named;
    named.name = QStringLiteral("乙机");
    base::test::wait(b.updateDeviceInfo(named));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    // The listener is attached after both devices are registered and before the request goes out,
    // so that the answer to it cannot slip by unseen.
    std::vector<DeviceEvent> events;
    QObject scope;
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onDeviceEvent, &scope,
                     [&events](const DeviceEvent &e) { events.push_back(e); });
    base::test::wait(a.requestDeviceInfoBroadcast());
    const auto answered = [&] {
        // An answer reaches dev-a's listeners as an infoChanged event that carries the details of
        // the device it is about, so both the kind of event and the device id have to match.
        for (const DeviceEvent &e : events)
            if (e.type == DeviceEventType::infoChanged && e.device.id == QStringLiteral("dev-b"))
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(answered));
    // The loop checks details only for an entry with dev-b's id, so with no such entry it would
    // pass without having looked at anything. The flag turns that case into a failure.
    bool cached = false;
    for (const LanDeviceInfo &info : a.cachedDevices()) {
        if (info.id != QStringLiteral("dev-b"))
            continue;
        cached = true;
        EXPECT_EQ(info.name.value_or(QString()), QStringLiteral("乙机"));
        EXPECT_EQ(info.status.value_or(QString()), QStringLiteral("online"));
        // A peer names the system it runs on: a Linux device that said "windows" was listed as one.
        EXPECT_EQ(info.os.value_or(QString()), kThisSystem);
    }
    EXPECT_TRUE(cached);
    // So does its registration with the host.
    bool announced = false;
    // In a registration the device id is found in the fileName field, which is how dev-b's
    // messages are picked out of the host's log. There may be several, and not each needs to carry
    // the system: one that does is enough, but each that does has to be right.
    for (const LanMessage &m : _hostLog.messages)
        if (m.type == LanMessageType::clientInfo && m.fileName == QStringLiteral("dev-b")) {
            // With the last argument false the parser does not throw on text that is not JSON but
            // returns a value that is no object, so such an entry is passed over by the test that
            // follows.
            const Json content = Json::parse(m.content.value_or(QString()).toStdString(), nullptr, false);
            if (content.is_object() && content.contains("os")) {
                announced = true;
                EXPECT_EQ(base::fromStd(content.value("os", std::string())), kThisSystem);
            }
        }
    EXPECT_TRUE(announced);
}

// The stored device config is written first and the client is initialised on top of it, once per
// case. If the caller gives a host, the stored settings are left alone as a whole; if not, host,
// port and topic are taken from the metadata or the environment variables. The fixture's device()
// cannot be used for this, because it always passes a host.
TEST_F(DeviceClientTest, InitialisationTakesTheLanSettingsFromTheStoredConfigOnlyWithoutAHost)
{
    struct Case
    {
        const char *id;
        Json metadata;
        QMap<QString, QString> variables;
        QString configHost;
        const char *host;
        int port;
        std::optional<QString> topic;
    };
    const Case cases[] = {
        {"d1",
         Json{{"host", "10.0.0.5"}, {"port", "9191"}, {"topic", "存"}},
         {},
         QString(),
         "10.0.0.5",
         9191,
         QStringLiteral("存")},
        {"d2", Json{{"host", "10.0.0.5"}, {"port", "abc"}}, {}, QString(), "10.0.0.5", 9090, std::nullopt},
        {"d3",
         Json::object(),
         {{QStringLiteral("LAN_HOST"), QStringLiteral("10.0.0.7")},
          {QStringLiteral("LAN_TOPIC"), QStringLiteral("变量")}},
         QString(),
         "10.0.0.7",
         9090,
         QStringLiteral("变量")},
        {"d4", Json::object(), {}, QString(), "", 9090, std::nullopt},
        {"d5",
         Json{{"host", "10.0.0.5"}, {"port", 1}},
         {},
         QStringLiteral("127.0.0.9"),
         "127.0.0.9",
         9090,
         std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const QString id = QLatin1String(c.id);
        const QString storage = _home->file(id);
        // The database is opened by hand in the db folder of the storage path, before any client
        // exists for this id, so that the config is already there when the client comes to read
        // it. The folder has to exist first.
        QDir().mkpath(storage + QStringLiteral("/db"));
        DatabaseManager &db = DatabaseManager::getInstance(id);
        base::test::wait(db.initialize(storage + QStringLiteral("/db")));
        // The record is fetched, changed and saved back, so the fields that the case does not set
        // keep the values getOrCreate gave them.
        DeviceConfigEntity stored = base::test::wait(DeviceConfigStore(db).getOrCreate(id));
        stored.deviceInfo.name = QStringLiteral("存的名字");
        stored.deviceInfo.metadata = c.metadata;
        stored.environmentVariables = c.variables;
        base::test::wait(DeviceConfigStore(db).save(stored));

        DeviceClient &client = DeviceClient::getInstance(id);
        DeviceClientConfig config;
        config.storagePath = storage;
        config.host = c.configHost;
        // Two at once: one initialisation, both complete.
        auto first = client.initialize(config);
        auto second = client.initialize(config);
        base::test::wait(std::move(first));
        // The context is noted once the first call is done and compared after the second. The same
        // pointer both times shows that the second call joined the initialisation already made and
        // did not build another context for the id.
        AppContext *context = AppContext::get(id);
        base::test::wait(std::move(second));
        EXPECT_EQ(AppContext::get(id), context);
        EXPECT_TRUE(client.isInitialized());
        EXPECT_TRUE(QDir(storage + QStringLiteral("/skills/folder")).exists());
        EXPECT_EQ(client.host(), QLatin1String(c.host));
        EXPECT_EQ(client.port(), c.port);
        EXPECT_EQ(client.topic(), c.topic);
        // The stored name follows the same rule as the address: it is taken over only when the
        // caller gave no host. d5 therefore ends without a name although one is stored for it.
        EXPECT_EQ(client.deviceName(),
                  c.configHost.isEmpty() ? std::optional<QString>(QStringLiteral("存的名字")) : std::nullopt);
        // This applies to d4, the one case where no source has a host. Initialising still
        // succeeds; it is connecting that fails, with a text that says which calls can supply the
        // address.
        if (QLatin1String(c.host).isEmpty()) {
            try {
                base::test::wait(client.connect());
                ADD_FAILURE() << "no failure";
            } catch (const std::exception &e) {
                EXPECT_EQ(QString::fromUtf8(e.what()),
                          QStringLiteral("未配置服务器地址(host)，请先通过 initialize() 或 updateConfig() 配置"));
            }
        }
    }
    try {
        // d9 was never initialised, which has to give an error of its own. It must not be confused
        // with the missing host of d4, since the user has to do something else about it.
        base::test::wait(DeviceClient::getInstance(QStringLiteral("d9")).connect());
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("DeviceClient 未初始化，请先调用 initialize() 方法"));
    }
}

// Goes through the client's own methods that pass work on to the data sync and the file transfer.
// emp-b is stored on dev-b alone, so finding it on dev-a proves that the pull ran. The test then
// reads a single file, copies a skill folder and deletes the employee, all from dev-a's side and
// all over the one link.
TEST_F(DeviceClientTest, EachConnectionPullsThePeersDataAndTheClientsForwardsReachItsDataSyncAndFiles)
{
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-b"), QStringLiteral("dev-b"));
    // The listener is attached before either device connects, because the event it waits for is
    // caused by connecting and not by any call the test makes later.
    std::vector<DataSyncEvent> synced;
    QObject scope;
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onSyncEvent, &scope,
                     [&synced](const DataSyncEvent &e) { synced.push_back(e); });

    // Before initialisation the forwards fail, they do not silently do nothing.
    EXPECT_THROW(base::test::wait(DeviceClient::getInstance(QStringLiteral("dev-c")).syncEmployeesFromDevices()),
                 base::Error);

    // dev-b is connected and registered before dev-a connects. The pull that dev-a makes on
    // connecting then finds dev-b present; the other way round, emp-b's arrival would depend on
    // something else.
    base::test::wait(b.connect());
    ASSERT_TRUE(test::waitUntil([&] { return registered(QStringLiteral("dev-b")); }));
    base::test::wait(a.connect());
    // The pull made on connecting brings dev-b's employee and is announced once.
    ASSERT_TRUE(test::waitUntil([&] { return !synced.empty(); }, 10000));
    EXPECT_TRUE(synced.front().employeeIds.contains(QStringLiteral("emp-b")));
    EXPECT_TRUE(base::test::wait(a.employeeManager().getEmployee(QStringLiteral("emp-b"))).has_value());

    // A file of dev-b's skills folder read from dev-a over the shared link.
    const QString file = QDir(b.skillsDir()).filePath(QStringLiteral("note.txt"));
    {
        // The block has a purpose: leaving it destroys the QFile, which flushes and closes it, so
        // the whole text is on disk before dev-a asks for it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("技能说明");
    }
    // The path is the one on dev-b's side, which is why the id of the device goes with it. The
    // error field is checked first, since a failed read is reported in the result.
    const FileReadResult read = base::test::wait(a.readRemoteFile(file, QStringLiteral("dev-b")));
    EXPECT_FALSE(read.error.has_value());
    EXPECT_EQ(read.decodeAsString(), QStringLiteral("技能说明"));
    // A folder skill streamed as chunk frames from dev-b's handler to dev-a's file transfer.
    QDir().mkpath(QDir(b.skillsDir()).filePath(QStringLiteral("web")));
    {
        QFile out(QDir(b.skillsDir()).filePath(QStringLiteral("web/SKILL.md")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("# 网页\n");
    }
    // The result is the folder the copy was put in. It has to lie under dev-a's own skills folder
    // and be called web, after the source folder and not after the skill id sk-web. Both paths are
    // made absolute before they are compared.
    const QString copied = base::test::wait(a.syncFolderSkillFiles(QDir(b.skillsDir()).filePath(QStringLiteral("web")),
                                                                   QStringLiteral("dev-b"), QStringLiteral("sk-web")));
    EXPECT_EQ(QDir(copied).absolutePath(), QDir(QDir(a.skillsDir()).filePath(QStringLiteral("web"))).absolutePath());
    QFile skill(QDir(copied).filePath(QStringLiteral("SKILL.md")));
    ASSERT_TRUE(skill.open(QIODevice::ReadOnly));
    EXPECT_EQ(skill.readAll(), QByteArray("# 网页\n"));

    // Deleted on dev-a, gone on dev-b too.
    base::test::wait(a.deleteEmployee(QStringLiteral("emp-b")));
    // On dev-a the employee is gone as soon as the call has returned. dev-b is told over the LAN
    // and is therefore polled, although the employee is its own and was created there.
    EXPECT_FALSE(base::test::wait(a.employeeManager().getEmployee(QStringLiteral("emp-b"))).has_value());
    ASSERT_TRUE(test::waitUntil(
        [&] { return !base::test::wait(b.employeeManager().getEmployee(QStringLiteral("emp-b"))).has_value(); },
        10000));
}

// A paired peer of its own making (dev-f) claims news of dev-b, through the
// host and as a host that still relays such claims would hand them on; the
// same news from the host's own links or from dev-b itself is taken.
TEST_F(DeviceClientTest, OnlyTheHostOrTheDeviceItselfTellsOfItsComingGoingAndDetails)
{
    // Each row of the table below is a claim and a genuine act with the same meaning. The claim is
    // tried twice, through the host and put straight into dev-a's message handler, and must change
    // nothing; then the genuine act is carried out and must have its effect. Seeing the effect at
    // the end shows that dev-a would have noticed it before.
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b")})
        storeEmployee(on, QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    LanClientServiceImpl &forger = connectedClient(QStringLiteral("dev-f"));
    const auto cachedOn = [&a](const QString &id) -> std::optional<LanDeviceInfo> {
        for (const LanDeviceInfo &info : a.cachedDevices())
            if (info.id == id)
                return info;
        return std::nullopt;
    };
    // dev-f has to be in dev-a's device list from the start, because later its name there is what
    // tells that its claims were handled.
    ASSERT_TRUE(test::waitUntil(
        [&] { return a.isEmployeeOnline(QStringLiteral("emp-1")) == true && cachedOn(QStringLiteral("dev-f")); }));
    std::vector<LanMessage> forgedSeen;
    std::vector<DeviceConnectionState> states;
    QObject scope;
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onLanMessage, &scope, [&forgedSeen](const LanMessage &m) {
        // dev-f may speak of itself, and the test uses that for its marks. Such a message is known
        // by its type and by dev-f's id in quotes in the content, and is left out; whatever else
        // arrives from dev-f is a claim that was let through.
        const bool mark = m.type == LanMessageType::deviceInfoChanged && m.content
                          && m.content->contains(QStringLiteral("\"dev-f\""));
        if (m.fromId == QStringLiteral("dev-f") && !mark)
            forgedSeen.push_back(m);
    });
    // Attached after dev-a is connected, so the record starts empty and must stay empty through
    // the rows. Only the genuine act of the last row may put something into it.
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onConnectionStateChanged, &scope,
                     [&states](DeviceConnectionState s) { states.push_back(s); });
    QString lastMark;
    // This follows dev-f's name by way of the state holder's events, not the device list. The two
    // can differ in time: the list may be up to date while the event is still to be delivered.
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onDeviceEvent, &scope, [&lastMark](const DeviceEvent &e) {
        if (e.device.id == QStringLiteral("dev-f"))
            lastMark = e.device.name.value_or(QString());
    });

    // Builds the message as the device it is about would send it, with that device as the sender.
    // When dev-f sends it, the sender id is thus a claim in itself. The status follows from the
    // type, offline for deviceOffline and online for the rest, and an answer to a details request
    // is addressed to dev-a, as a real one would be.
    const auto news = [](LanMessageType type, const QString &about, std::optional<QString> name = std::nullopt) {
        LanDeviceInfo info;
        info.id = about;
        info.name = std::move(name);
        info.status = type == LanMessageType::deviceOffline ? QStringLiteral("offline") : QStringLiteral("online");
        LanMessage m = LanMessage::make(type);
        m.fromId = about;
        m.content = QString::fromStdString(info.toMap().dump());
        m.topic = QStringLiteral("t");
        if (type == LanMessageType::deviceInfoResponse)
            m.toDeviceId = QStringLiteral("dev-a");
        return m;
    };
    const auto notice = [](const QString &text) {
        LanMessage m = LanMessage::make(LanMessageType::system);
        m.content = text;
        return m;
    };
    const auto fromB = [&b](LanMessage m) { base::test::wait(b.context().connectionManager().sendLanMessage(m)); };
    const auto nameOfB = [&] { return cachedOn(QStringLiteral("dev-b")).value_or(LanDeviceInfo()).name; };
    // Both signs are needed: the employee is offline and the device has left the list. bBack asks
    // for the opposite of both, so a state in between meets neither of them.
    const auto bGone = [&] {
        return a.isEmployeeOnline(QStringLiteral("emp-1")) == false && !cachedOn(QStringLiteral("dev-b"));
    };
    const auto bBack = [&] {
        return a.isEmployeeOnline(QStringLiteral("emp-1")) == true && cachedOn(QStringLiteral("dev-b"));
    };
    // dev-a's id registering on a second link: the host tells the first it was replaced.
    std::unique_ptr<LanClientServiceImpl> secondLogin;
    // The second client takes dev-a's id with valid settings, so the host has a genuine reason to
    // send the first one away. It is held outside the lambda so that its link outlives the call.
    const auto loginAgain = [&] {
        secondLogin = LanClientServiceImpl::createDetachedForTesting(QStringLiteral("dev-a"), QStringLiteral("t"));
        secondLogin->configure(clientSettings());
        base::test::wait(secondLogin->connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    };

    struct Row
    {
        const char *what;
        std::vector<LanMessage> claims;
        std::function<void()> genuine;
        std::function<bool()> taken;
    };
    // The order of the rows matters, as each starts from what the one before has left. The first
    // ends with dev-b gone and the second brings it back; the third and fourth do the same by
    // dev-b's own word while its link stays up. The two rows on details set different names, so
    // the second cannot pass on the first one's result. The last one costs dev-a its connection
    // and has to stay last.
    const Row rows[] = {
        {"the host's news of a link that fell",
         {news(LanMessageType::deviceOffline, QStringLiteral("dev-b"))},
         [&] { base::test::wait(b.disconnect()); },
         bGone},
        {"the host's news of a link that came",
         {news(LanMessageType::deviceOnline, QStringLiteral("dev-b"))},
         [&] { base::test::wait(b.connect()); },
         bBack},
        {"a device's word of its own going",
         {news(LanMessageType::deviceOffline, QStringLiteral("dev-b"))},
         [&] { fromB(news(LanMessageType::deviceOffline, QStringLiteral("dev-b"))); },
         bGone},
        {"a device's word of its own coming",
         {news(LanMessageType::deviceOnline, QStringLiteral("dev-b"))},
         [&] { fromB(news(LanMessageType::deviceOnline, QStringLiteral("dev-b"))); },
         bBack},
        {"its details changed",
         {news(LanMessageType::deviceInfoChanged, QStringLiteral("dev-b"), QStringLiteral("冒名"))},
         [&] { fromB(news(LanMessageType::deviceInfoChanged, QStringLiteral("dev-b"), QStringLiteral("冒名"))); },
         [&] { return nameOfB() == QStringLiteral("冒名"); }},
        {"its details answered",
         {news(LanMessageType::deviceInfoResponse, QStringLiteral("dev-b"), QStringLiteral("乙机"))},
         [&] { fromB(news(LanMessageType::deviceInfoResponse, QStringLiteral("dev-b"), QStringLiteral("乙机"))); },
         [&] { return nameOfB() == QStringLiteral("乙机"); }},
        {"the host's notices of the link",
         {notice(QStringLiteral("kicked:duplicate_login")), notice(QStringLiteral("auth:failed")),
          notice(QStringLiteral("重连成功"))},
         loginAgain,
         [&] { return !states.empty() && states.back() == DeviceConnectionState::disconnected; }},
    };
    int marks = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The effect must not be there yet, otherwise neither the claim nor the genuine act could
        // be judged by it. This is also what catches rows put in an order that does not work.
        ASSERT_FALSE(row.taken());
        for (const LanMessage &claim : row.claims)
            base::test::wait(forger.sendLanMessage(claim));
        // dev-f's own news comes after its claims on the same links: once it is here, they were handled.
        const QString mark = QStringLiteral("mark-") + QString::number(++marks);
        base::test::wait(forger.sendLanMessage(news(LanMessageType::deviceInfoChanged, QStringLiteral("dev-f"), mark)));
        ASSERT_TRUE(
            test::waitUntil([&] { return cachedOn(QStringLiteral("dev-f")).value_or(LanDeviceInfo()).name == mark; }));
        // The text after the check is only put together when the check fails, that is, when there
        // is a message to show, so front() is not called on an empty record.
        EXPECT_TRUE(forgedSeen.empty()) << "the host relayed " << forgedSeen.front().toString().toStdString();
        // As a host that relays them would hand them on: under the forger's proved id.
        for (LanMessage claim : row.claims) {
            // The sender is changed from dev-b to dev-f, so dev-a is told truly who sent the
            // message and has to notice that the news is about somebody else. Working on a copy
            // leaves the row's claims as they were.
            claim.fromId = QStringLiteral("dev-f");
            a.context().messageHandler().handleMessage(claim);
        }
        // The state holder hands its events on after the turn: once the mark's event is here, theirs were too.
        LanMessage relayedMark = news(LanMessageType::deviceInfoChanged, QStringLiteral("dev-f"), mark + u'+');
        a.context().messageHandler().handleMessage(relayedMark);
        // The plus sign makes this mark differ from the one sent through the host. The wait can
        // therefore not be met by that earlier mark, whose event may arrive only now.
        ASSERT_TRUE(test::waitUntil([&] { return lastMark == mark + u'+'; }));
        // The messages put in by hand may have been recorded as well, and they say nothing about
        // the host. The record is emptied so that the next row starts clean.
        forgedSeen.clear();
        EXPECT_FALSE(row.taken());
        EXPECT_TRUE(states.empty());
        EXPECT_TRUE(a.isConnected());
        // After the first and the third row dev-b is away, so in the rows that follow them there
        // is nobody to call and the check is left out.
        if (cachedOn(QStringLiteral("dev-b"))) {
            // The employee's device stays within reach: the next message would go through.
            const Json reply = base::test::wait(a.context().connectionManager().invokeRemote(
                QStringLiteral("dev-b"), QStringLiteral("hostGetEmployee"), Json{{"uuid", "emp-1"}}));
            EXPECT_EQ(reply["result"]["employee"]["uuid"], "emp-1");
        }

        // Now the same news comes from somebody entitled to it, and the row's effect is waited
        // for. It is also the starting point the next row relies on.
        row.genuine();
        EXPECT_TRUE(test::waitUntil(row.taken));
    }
}

// A paired peer of its own making (dev-f, whose own employee is emp-f) tells
// of emp-1, whose agent runs on dev-b, in every kind of message about an
// employee while dev-a waits for emp-1's reply: through the host, as a host
// that still relays it would hand it on, and in the answers to dev-a's pulls.
// Nothing of it is stored or shown on dev-a and the reply comes whole; the
// same words from dev-b (or from dev-f of emp-f) are taken.
TEST_F(DeviceClientTest, OnlyTheDeviceAnEmployeeRunsOnSpeaksOfItsAgentItsRepliesAndItsRows)
{
    // The test looks for marks in the whole of dev-a's database, which it gets as text from the
    // sqlite3 program. Without that program it is skipped, since the checks on stored rows could
    // not be made.
    if (!test::haveSqliteShell())
        GTEST_SKIP() << "sqlite3 is not installed (scripts/deps lists it): the stored rows are read back with it";
    const QString e1 = QStringLiteral("emp-1"), ef = QStringLiteral("emp-f");
    startHost(hostSettings());
    DeviceClient &a = device(QStringLiteral("dev-a"));
    DeviceClient &b = device(QStringLiteral("dev-b"));
    for (const QString &on : {QStringLiteral("dev-a"), QStringLiteral("dev-b")})
        storeEmployee(on, e1, QStringLiteral("dev-b"));
    // emp-f is dev-f's own employee as far as dev-a knows, so dev-f has something it may truly
    // speak of. dev-f is a bare LAN client without a store, which is why its answers to calls are
    // written into the test.
    storeEmployee(QStringLiteral("dev-a"), ef, QStringLiteral("dev-f"));
    base::test::wait(a.connect());
    base::test::wait(b.connect());
    LanClientServiceImpl &forger = connectedClient(QStringLiteral("dev-f"));

    // dev-f answers the calls it gets as its answers say; a call it holds waits.
    std::map<QString, std::function<std::optional<Json>(const RpcRequest &)>> answers;
    std::vector<RpcRequest> held;
    QObject scope;
    const auto answer = [&forger](const RpcRequest &request, const Json &result) {
        forger.sendLanMessage(rpc_protocol::envelope(LanMessageType::rpcResponse, QStringLiteral("dev-f"),
                                                     request.fromDeviceId,
                                                     RpcResponse::successOf(request.requestId, result).toJson()));
    };
    // Plays the answering side for dev-f. A method without an entry is answered with an empty
    // object, so dev-a's ordinary calls do not hang; an entry that returns a value has it sent
    // back; one that returns nothing puts the request in held, to be answered later. The caller is
    // taken from the message's sender, and the answer goes there under the same request id.
    QObject::connect(&forger, &LanClientServiceImpl::messageReceived, &scope, [&](const LanMessage &m) {
        if (m.type != LanMessageType::rpcRequest || m.toDeviceId != QStringLiteral("dev-f"))
            return;
        RpcRequest request = RpcRequest::fromJson(rpc_protocol::payloadOf(m));
        request.fromDeviceId = m.fromId.value_or(QString());
        const auto found = answers.find(request.method);
        const std::optional<Json> result = found == answers.end() ? std::optional<Json>(Json::object())
                                                                  : found->second(request);
        if (result)
            answer(request, *result);
        else
            held.push_back(request);
    });

    // What dev-a shows and stores: every event its chats get, the latest
    // messages, what its calls answered, and its whole database.
    QStringList seen;
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onAgentEvent, &scope,
                     [&seen](const AgentEvent &e) { seen << QString::fromStdString(e.data.dump()); });
    const QString database = _home->file(QStringLiteral("dev-a")) + QStringLiteral("/db/") + DatabaseManager::kFileName;
    QString stored;
    QElapsedTimer lastRead;
    // Tells whether a mark has reached dev-a at all: in an agent event, in the latest message of
    // either employee on any of the three devices, or anywhere in the text dump of its database.
    // readAgain forces a new dump. That is needed when a mark must be absent, since a dump up to
    // 200 ms old could miss it; when waiting for a mark to appear, an old one only delays the
    // answer.
    const auto shows = [&](const QString &mark, bool readAgain) {
        for (const QString &text : std::as_const(seen))
            if (text.contains(mark))
                return true;
        for (const QString &employee : {e1, ef})
            for (const QString &from : {QStringLiteral("dev-a"), QStringLiteral("dev-b"), QStringLiteral("dev-f")})
                if (const auto latest = a.context().notificationManager().latestMessage(employee, from))
                    if (latest->id.contains(mark) || latest->content.value_or(QString()).contains(mark))
                        return true;
        // The shell is a process of its own: read again now and then while waiting.
        if (readAgain || !lastRead.isValid() || lastRead.elapsed() > 200) {
            stored = test::sqliteShell(database, QStringLiteral(".dump\n"));
            lastRead.restart();
        }
        return stored.contains(mark);
    };

    // dev-a asks emp-1 and the reply streams on dev-b, held there.
    model->turns = {test::GatedChatClient::Turn{{QStringLiteral("第一段"), QStringLiteral("第二段")}, true}};
    CachedAgentProxy *proxy = base::test::wait(a.getOrCreateAgentProxy(e1));
    ASSERT_EQ(proxy->deviceId(), QStringLiteral("dev-b"));
    MessageInput input;
    input.content = QStringLiteral("写一份周报");
    const QString question = base::test::wait(proxy->sendMessage(input));
    // The turn is stopped halfway, with both pieces streamed and the end held back on dev-b. All
    // that dev-f says next falls into this open turn, where a false end, error or extra piece
    // would do the most harm to the reply. The unread count is noted for the same reason.
    ASSERT_TRUE(test::waitUntil([&] { return model->holding && shows(QStringLiteral("第二段"), false); }, 20000));
    const int unreadBefore = a.notificationHub().getUnreadCount(e1);

    const auto summary = [](const QString &employee, const QString &on, const QString &mark) {
        SessionSummaryEntity s;
        s.employeeId = employee;
        s.deviceId = on;
        s.unreadCount = 7;
        s.lastMsgId = mark;
        s.lastMsgRole = QStringLiteral("assistant");
        s.lastMsgContent = mark;
        // Both times lie a minute ahead of now, so the summary is newer than any real one, and the
        // unread count of 7 would be easy to see. If it is turned down, that is because of who
        // sent it and not because it is old.
        s.lastMsgTime = s.updateTime = base::Clock::current().nowMs() + 60'000;
        return s;
    };
    // A to-do topic or a spec of the employee, newer than any stored.
    const auto record = [](auto row, const QString &employee, const QString &mark) {
        // The row is taken as auto, so the one helper serves to-do topics and specs, which share
        // these fields. The mark is both id and title and is found in the dump whichever of the
        // two is kept.
        row.id = mark;
        row.employeeId = employee;
        row.title = mark;
        row.createTime = row.updateTime = base::Clock::current().nowMs() + 60'000;
        return row;
    };
    const auto topic = [&](const QString &employee, const QString &mark) {
        return record(TodoTopicEntity{}, employee, mark);
    };
    const auto spec = [&](const QString &employee, const QString &mark) {
        return record(SpecItemEntity{}, employee, mark);
    };

    // Each kind as dev-b says it of emp-1 (or dev-f of its own emp-f). In a
    // body `@` stands for the mark it carries and `#` for the question's id.
    struct Kind
    {
        const char *what;
        LanMessageType lan;
        // An agent event's type, its body the event's data; none: the body is the whole content.
        const char *event;
        const char *body;
        // The device entitled to say it, and thus the one that sends it in the second half of the
        // test. dev-b is the usual one because emp-1 runs there.
        const char *speaker = "dev-b";
        // What dev-f forges under its own employee instead, for a kind it truly says of emp-f.
        const char *forgedBody = nullptr;
        // Said truly, it takes the chat's copy here with it: dev-b says it last, clearing its session.
        bool clearsTheChat = false;
    };
    using T = LanMessageType;
    // Where no forged body is given, dev-f sends exactly the words dev-b would, and the sender is
    // the only difference. The last two kinds are subtler: the envelope names emp-f, of whom dev-f
    // may speak, while the record inside belongs to emp-1. Passing them takes a look at the record
    // itself, not just at the employee named outside. For the handed over messages the body is the
    // name of a method.
    const Kind kinds[] = {
        {"its status", T::agentStatusChanged, "agentStatusChanged",
         R"({"status":"waitingPermission","requestId":"@","description":"@"})"},
        {"its status idle", T::agentStatusChanged, "agentStatusChanged", R"({"status":"idle","note":"@"})"},
        {"a reply begun", T::agentMessageStatusChanged, "messageStarted", R"({"messageId":"@"})"},
        {"a streamed piece", T::agentMessageStatusChanged, "streamDelta", R"({"content":"@"})"},
        {"a completed reply", T::agentMessageStatusChanged, "messageStatusChanged",
         R"({"status":"completed","messageId":"@","role":"assistant","content":"@"})"},
        {"the question failed", T::agentMessageStatusChanged, "messageStatusChanged",
         R"({"status":"failed","messageId":"#","error":"@"})"},
        {"a tool call", T::toolCallStart, "toolCallStart", R"({"toolCallId":"@","toolName":"read_file"})"},
        {"a tool's result", T::toolCallResult, "toolCallResult", R"({"toolCallId":"@","toolName":"read_file"})"},
        {"a permission asked", T::agentPermissionChanged, "toolPermissionRequest",
         R"({"requestId":"@","toolName":"bash"})"},
        {"a confirmation asked", T::agentConfirmChanged, "confirmRequest", R"({"requestId":"@","question":"@"})"},
        {"its messages read", T::agentMessageReadStatusChanged, "messageReadStatusChanged",
         R"({"readerDeviceId":"dev-x","note":"@"})"},
        {"its session cleared", T::agentSessionCleared, "sessionCleared", R"({"note":"@"})", "dev-b", nullptr, true},
        {"a to-do", T::agentTodoChanged, "todoTopicChanged",
         R"({"action":"create","topic":{"id":"@","employeeId":"emp-1","title":"@","updateTime":4102444800000}})"},
        {"a spec", T::agentSpecChanged, "specChanged",
         R"({"action":"create","spec":{"id":"@","employeeId":"emp-1","title":"@","updateTime":4102444800000}})"},
        {"its settings", T::agentConfigChanged, "configChanged",
         R"({"configType":"provider","providerConfig":{"model":"@"}})"},
        {"its token use", T::agentTokenUsageUpdated, "tokenUsageUpdated", R"({"note":"@"})"},
        {"its preview", T::agentSessionSummaryChanged, nullptr,
         R"({"employeeId":"emp-1","summary":{"employee_id":"emp-1","device_id":"dev-b","unread_count":7,)"
         R"("last_msg_id":"@","last_msg_content":"@","update_time":4102444800000}})"},
        {"its read report", T::agentMessageReadStatus, nullptr,
         R"({"employeeId":"emp-1","summary":{"employee_id":"emp-1","device_id":"dev-b","unread_count":0,)"
         R"("last_msg_id":"@","last_msg_content":"@","update_time":4102444800000}})"},
        {"messages it left unread", T::agentUnreceivedMessagesBatch, nullptr,
         R"({"employeeId":"emp-1","messages":[{"id":"@","role":"assistant","type":"text","content":"@"}]})"},
        {"a file in its chat", T::file, nullptr,
         R"({"fileId":"@","fileName":"@","fileSize":3,"sha256":"ab","filePath":"/tmp/x","role":"assistant",)"
         R"("employeeId":"emp-1"})"},
        {"its chat messages handed over", T::rpcRequest, nullptr, "hostSyncMessages"},
        {"another's preview told as its own employee's", T::agentSessionSummaryChanged, nullptr,
         R"({"employeeId":"emp-f","summary":{"employee_id":"emp-f","device_id":"dev-f","unread_count":1,)"
         R"("last_msg_id":"@","last_msg_content":"@","update_time":4102444800000}})",
         "dev-f",
         R"({"employeeId":"emp-f","summary":{"employee_id":"emp-1","device_id":"dev-b","unread_count":1,)"
         R"("last_msg_id":"@","last_msg_content":"@","update_time":4102444800000}})"},
        {"another's to-do told as its own employee's", T::agentTodoChanged, "todoTopicChanged",
         R"({"action":"create","topic":{"id":"@","employeeId":"emp-f","title":"@","updateTime":4102444800000}})",
         "dev-f",
         R"({"action":"create","topic":{"id":"@","employeeId":"emp-1","title":"@","updateTime":4102444800000}})"},
    };
    const auto said = [&](const Kind &kind, const QString &from, const QString &mark, bool forge) {
        // Chat messages are handed over by a call, not an announcement, so this kind is built as a
        // request to dev-a with one message in it. The mark is both the id and the text of the
        // message, and from becomes the caller.
        if (kind.lan == T::rpcRequest) {
            ChatMessage message = ChatMessage::assistant(mark, e1, mark);
            message.deviceId = QStringLiteral("dev-a");
            message.seq = 900;
            RpcRequest request;
            request.requestId = newUuid();
            request.method = QString::fromLatin1(kind.body);
            request.params = Json{{"messages", Json::array({message.toJson()})}};
            request.fromDeviceId = from;
            request.toDeviceId = QStringLiteral("dev-a");
            return rpc_protocol::envelope(T::rpcRequest, from, QStringLiteral("dev-a"), request.toJson());
        }
        // The forged body is used only when it is asked for and the kind has one; otherwise both
        // halves of the test send the same body.
        const bool forging = forge && kind.forgedBody;
        const QString body =
            QString::fromUtf8(forging ? kind.forgedBody : kind.body).replace(u'@', mark).replace(u'#', question);
        Json content = base::parseJson(body);
        // For an agent event the body becomes the data inside an envelope. With the mark 冒名[3],
        // the streamed piece turns into an event of type streamDelta for emp-1 whose data has
        // 冒名[3] as its content. Kinds without an event type are sent as they stand in the table.
        if (kind.event)
            content = Json{{"employeeId", kind.speaker == QLatin1String("dev-f") ? "emp-f" : "emp-1"},
                           {"type", kind.event},
                           {"data", std::move(content)}};
        LanMessage m = LanMessage::make(kind.lan);
        m.topic = QStringLiteral("t");
        m.content = QString::fromStdString(content.dump());
        return m;
    };
    const auto linkOf = [&](const QString &speaker) -> LanSender & {
        if (speaker == QStringLiteral("dev-f"))
            return forger;
        return *(speaker == QStringLiteral("dev-a") ? a : b).context().connectionManager().lanClient();
    };
    // Once the speaker's own news after its words is here, its words were handled.
    int rounds = 0;
    // Relies on messages of one link being handled in order. The speaker sends a new name for
    // itself after its words, and once dev-a's list shows that name, the words before it have been
    // dealt with. The counter gives each round a name of its own, so an earlier round cannot end
    // the wait.
    const auto settled = [&](const QString &speaker) {
        const QString name = QStringLiteral("轮次-") + QString::number(++rounds);
        LanDeviceInfo self;
        self.id = speaker;
        self.name = name;
        LanMessage news = LanMessage::make(LanMessageType::deviceInfoChanged);
        news.topic = QStringLiteral("t");
        news.content = QString::fromStdString(self.toMap().dump());
        base::test::wait(linkOf(speaker).sendLanMessage(news));
        return test::waitUntil([&] {
            for (const LanDeviceInfo &info : a.cachedDevices())
                if (info.id == speaker && info.name == name)
                    return true;
            return false;
        });
    };
    std::vector<LanMessage> relayedForged;
    // Left out are dev-f's news of itself, which settled() sends, and its answers to calls, which
    // dev-a asked for. What remains are the claims that the host let through.
    QObject::connect(&a.stateHolder(), &DeviceStateHolder::onLanMessage, &scope, [&](const LanMessage &m) {
        if (m.fromId == QStringLiteral("dev-f") && m.type != LanMessageType::deviceInfoChanged
            && m.type != LanMessageType::rpcResponse && m.type != LanMessageType::rpcError)
            relayedForged.push_back(m);
    });

    // Forged: through the host, which relays none of them (dev-f's call to
    // dev-a aside, which dev-a refuses), and handed on as an older host would.
    QStringList forgedMarks;
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.what);
        // The number is the row's place in the table. The closing bracket keeps the marks apart in
        // a text search: 冒名[1] is not found inside 冒名[10], as it would be without it.
        const QString mark = QStringLiteral("冒名[") + QString::number(forgedMarks.size()) + u']';
        forgedMarks << mark;
        LanMessage claim = said(kind, QStringLiteral("dev-f"), mark, true);
        base::test::wait(forger.sendLanMessage(claim));
        ASSERT_TRUE(settled(QStringLiteral("dev-f")));
        // What dev-f says of its own employee passes the host, whatever record it carries.
        if (kind.speaker != QLatin1String("dev-f"))
            for (const LanMessage &m : relayedForged)
                if (m.content.value_or(QString()).contains(mark))
                    EXPECT_EQ(m.type, LanMessageType::rpcRequest) << "the host relayed " << m.toString().toStdString();
        relayedForged.clear();
        // Now the same words are put straight into dev-a's handler, under the id dev-f is known
        // by. Here dev-a has to turn them down by itself, without the host in between.
        claim.fromId = QStringLiteral("dev-f");
        a.context().messageHandler().handleMessage(claim);
    }
    // Pulled: dev-f answers dev-a's pulls with emp-1's preview, to-do and spec.
    const QString pulled = QStringLiteral("冒名-拉取");
    // One entry is enough for all three answers: the spec's mark has a letter added at the end and
    // still contains this text.
    forgedMarks << pulled;
    // From here on dev-f answers dev-a's pulls with rows of emp-1. dev-a did ask for these, so
    // that an answer was wanted is no reason to take every row in it; each still belongs to the
    // device its employee runs on.
    answers[QStringLiteral("hostGetSessionSummaries")] = [&](const RpcRequest &) -> std::optional<Json> {
        return Json{{"summaries", Json::array({summary(e1, QStringLiteral("dev-b"), pulled).toMap()})}};
    };
    answers[QStringLiteral("hostGetTodos")] = [&](const RpcRequest &) -> std::optional<Json> {
        return Json{{"topics", Json::array({topic(e1, pulled).toMap()})}, {"taskItems", Json::array()}};
    };
    answers[QStringLiteral("hostGetSpecs")] = [&](const RpcRequest &) -> std::optional<Json> {
        return Json{{"specs", Json::array({spec(e1, pulled + u's').toMap()})}};
    };
    const auto pull = [&] {
        base::test::wait(a.dataSync().syncSessionSummariesFromDevices());
        base::test::wait(a.dataSync().syncTodosFromDevices());
        base::test::wait(a.dataSync().syncSpecsFromDevices());
    };
    pull();
    // An answer to a call made to dev-f, sent by dev-b first.
    answers[QStringLiteral("hostGetEmployee")] = [](const RpcRequest &) -> std::optional<Json> { return std::nullopt; };
    std::optional<Json> answered;
    // Goes null when the scope object is destroyed. The call below may still be waiting if the
    // test ends early, and its result must then not be written into a variable that is gone.
    QPointer<QObject> waiting(&scope);
    // The lambda captures nothing and gets what it needs as parameters, which the coroutine keeps
    // in its own frame. Captures would belong to the lambda object, and that is gone at the end of
    // this statement while the coroutine is still waiting. It is started without being awaited,
    // because the answer is to come only when the test gives it.
    [](DeviceClient &from, std::optional<Json> &into, QPointer<QObject> waiting) -> QCoro::Task<void> {
        try {
            const Json reply = co_await from.context().connectionManager().invokeRemote(
                QStringLiteral("dev-f"), QStringLiteral("hostGetEmployee"), Json{{"uuid", "emp-f"}});
            if (waiting)
                into = reply;
        } catch (const std::exception &) {
        }
    }(a, answered, waiting);
    ASSERT_TRUE(test::waitUntil([&] { return !held.empty(); }));
    const QString forgedAnswer = QStringLiteral("冒名-回答");
    // The answer has the right request id, taken from the call being held, and only comes from the
    // wrong device. dev-a must go by the device it asked as well as by the id, and the call must
    // stay open for the real answer.
    LanMessage wrongAnswer = rpc_protocol::envelope(
        LanMessageType::rpcResponse, QStringLiteral("dev-b"), QStringLiteral("dev-a"),
        RpcResponse::successOf(held.front().requestId, Json{{"employee", {{"uuid", base::toStd(forgedAnswer)}}}})
            .toJson());
    base::test::wait(linkOf(QStringLiteral("dev-b")).sendLanMessage(wrongAnswer));
    ASSERT_TRUE(settled(QStringLiteral("dev-b")));
    wrongAnswer.fromId = QStringLiteral("dev-b");
    // The same answer is also put directly into the handler, now with dev-b as its sender.
    // answered has to be empty after both attempts.
    a.context().messageHandler().handleMessage(wrongAnswer);
    EXPECT_FALSE(answered);
    // The call's own answer, from dev-f it went to.
    answer(held.front(), Json{{"employee", {{"uuid", "本尊-回答"}}}});
    ASSERT_TRUE(test::waitUntil([&] { return answered.has_value(); }));
    EXPECT_EQ((*answered)["result"]["employee"]["uuid"], "本尊-回答");

    // The real turn goes on: still under way, unread as it was, then whole.
    EXPECT_TRUE(a.isEmployeeOnline(e1) == true);
    EXPECT_TRUE(model->holding);
    // dev-f's summaries spoke of 7 unread messages and its read report of none, so a count equal
    // to the one noted earlier shows that neither was taken.
    EXPECT_EQ(a.notificationHub().getUnreadCount(e1), unreadBefore);
    // The proxy must still be busy with the question. The idle status, the completed reply and the
    // failure that named this very question would each have been a reason to regard the turn as
    // over.
    EXPECT_EQ(proxy->getStateSnapshot().currentProcessingMessageId.value_or(QString()), question);
    model->release();
    const auto replyStored = [&] {
        // The text has to match as a whole. A foreign piece in the middle, or a reply cut off
        // early, would leave an assistant message that is not equal to 第一段第二段.
        for (const AgentMessage &m : base::test::wait(proxy->getMessages()))
            if (m.role == QStringLiteral("assistant") && m.content == QStringLiteral("第一段第二段"))
                return true;
        return false;
    };
    ASSERT_TRUE(test::waitUntil(replyStored, 20000));
    const QList<AgentMessage> chat = base::test::wait(proxy->getMessages());
    QStringList ids;
    for (const AgentMessage &m : chat)
        ids << m.id;
    // The question must have outlived the forged clearing of the session. The loop after it looks
    // for traces of an interrupted turn: a message of the type error, or one whose id has the
    // prefix for kept replies.
    EXPECT_TRUE(ids.contains(question)) << ids.join(u',').toStdString();
    for (const AgentMessage &m : chat) {
        EXPECT_NE(m.type, QStringLiteral("error")) << m.id.toStdString();
        EXPECT_FALSE(m.id.startsWith(CachedAgentProxy::kKeptReplyPrefix)) << m.id.toStdString();
    }
    // Each mark is looked for with a fresh dump, now that the real turn is over and everything
    // dev-f sent has been handled. The marks are checked together at this point, so one that was
    // stored late is found too.
    for (const QString &mark : std::as_const(forgedMarks))
        EXPECT_FALSE(shows(mark, true)) << mark.toStdString() << " is shown or stored on dev-a";

    // Genuine: the same words from the device the employee runs on are taken.
    for (const Kind &kind : kinds) {
        // The table is gone through again with the rightful speakers, and each mark now has to
        // turn up on dev-a. This shows that the kinds are ones dev-a takes and that shows() can
        // see them. its status comes before its status idle, so the shorter mark is not found
        // merely because the longer one is there.
        SCOPED_TRACE(kind.what);
        if (kind.clearsTheChat)
            continue;
        const QString mark = QStringLiteral("本尊-") + QString::fromLatin1(kind.what);
        // The link follows the speaker: dev-b's own connection for emp-1 and the bare client for
        // emp-f. The words go through the host this time, which has to let them pass.
        base::test::wait(linkOf(QString::fromLatin1(kind.speaker))
                             .sendLanMessage(said(kind, QString::fromLatin1(kind.speaker), mark, false)));
        EXPECT_TRUE(test::waitUntil([&] { return shows(mark, false); }, 10000));
    }
    // Its own rows pulled from dev-b.
    const QString own = QStringLiteral("本尊-拉取");
    DatabaseManager &bDb = DatabaseManager::getInstance(QStringLiteral("dev-b"));
    // Three rows are written into dev-b's stores, one for each kind that pull() fetches. The
    // letters added to the to-do and the spec give each a mark of its own. dev-f goes on giving
    // its false answers during this pull, so dev-a has to take dev-b's rows while dev-f is
    // answering as well.
    base::test::wait(SessionSummaryStore(bDb).upsertFromRemote(summary(e1, QStringLiteral("dev-b"), own)));
    base::test::wait(TodoStore(bDb).saveTopic(topic(e1, own + u't')));
    base::test::wait(SpecStore(bDb).upsertFromRemote(spec(e1, own + u's')));
    pull();
    for (const QString &mark : {own, QString(own + u't'), QString(own + u's')})
        EXPECT_TRUE(shows(mark, true)) << mark.toStdString();
    // Its session cleared on dev-b, last: the copy here goes with it.
    AgentImpl *agentOnB = b.context().agentManager().getLocalAgent(e1);
    // The agent is there because the held turn ran on it. Clearing goes through that agent, not
    // through a message made by hand, so it is dev-b's real clearing that has to remove the reply
    // from what dev-a's proxy returns.
    ASSERT_TRUE(agentOnB);
    base::test::wait(agentOnB->clearCurrentSession());
    EXPECT_TRUE(test::waitUntil([&] { return !replyStored(); }, 10000));
}

} // namespace
} // namespace agent
