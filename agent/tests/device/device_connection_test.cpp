/*
 * Runs two device layers, dev-a and dev-b, in one process against a loopback LAN host and checks
 * linking, remote calls, device listing and employee online state. Each peer wires its own
 * connection, registry, tracker and message handler together, while databases and services come
 * from shared singletons keyed by device id. Tests store employee records, connect the peers, then
 * read recorded signals and cached state. Because news from the other side arrives asynchronously,
 * conditions on it are mostly polled with waitUntil, and a settle precedes several event counts.
 */
#include "agent/src/device/device_form.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/utils/os_name.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>

namespace agent {
namespace {

using base::Json;

// One device's layer: its agents, served methods, link and online tracking.
struct ConnectionPeer
{
    // The constructor only wires parts together; address, port and client settings follow in
    // SetUp, and nothing connects until a test asks. Callbacks set here capture `this` or hold
    // addresses of members, so a peer must stay at one address for its whole life.
    ConnectionPeer(const QString &id, const QString &skills)
        : services(DeviceServices::of(id)), agents(services), handler(services, agents, skills),
          connection(id, handler), tracker(services, registry), messages(services)
    {
        connection.setOnlineTracker(&tracker);
        // The handler receives the addresses of its sibling members, with the same connection
        // filling two slots. Binding comes before the sink on the next statement, so no message
        // can reach an unbound handler.
        messages.bind({nullptr, &connection, &connection, nullptr, &agents, &registry, &tracker});
        connection.setMessageSink([this](const LanMessage &m) { messages.handleMessage(m); });
        registry.bind(id, &connection);
        // The topic "t" has to match the one SetUp gives the connection, since registry and
        // connection are configured separately. The name built here, such as "设备 dev-b", is what
        // another device is later expected to show for this peer.
        registry.updateConfig(QStringLiteral("设备 ") + id, QStringLiteral("t"));
        connection.setRegistry(&registry);
        // The sender doubles as context object, so the lambda is dropped together with the
        // connection. Recording every state in order lets a test compare the whole sequence and
        // not just the latest state.
        QObject::connect(&connection, &DeviceConnectionManager::connectionStateChanged, &connection,
                         [this](DeviceConnectionState s) { states.push_back(s); });
        // The lambda's `id` is an employee id and hides the constructor's device id. One entry is
        // added per emitted change, so the vector's size serves as a change counter.
        QObject::connect(&tracker, &EmployeeOnlineTracker::employeeOnlineChanged, &tracker,
                         [this](const QString &id, bool online) { onlineEvents.emplace_back(id, online); });
    }
    // Declaration order matters: members are built from top to bottom, so services exist before
    // the agents, the handler before the connection, and the registry before the tracker that
    // takes it. Destruction runs in reverse, so the tracker and message handler go before the
    // connection they are tied to.
    DeviceServices services;
    DeviceAgentManager agents;
    DeviceRpcHandler handler;
    DeviceRegistry registry;
    DeviceConnectionManager connection;
    EmployeeOnlineTracker tracker;
    DeviceMessageHandler messages;
    std::vector<DeviceConnectionState> states;
    std::vector<std::pair<QString, bool>> onlineEvents;
};

// Fixture giving each test a fresh host, two databases and two unconnected peers on topic "t".
class DeviceConnectionTest : public test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::LanLoopbackTest::SetUp();
        // The singletons outlive a single test, so they are cleared first; otherwise employees or
        // sessions stored by an earlier test would still be there.
        DatabaseManager::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        SessionManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        // Each device id gets its own folder and database, so the same employee id can hold
        // different records on the two devices. Both must be initialized before a peer or
        // storeEmployee touches them.
        for (const char *device : {"dev-a", "dev-b"}) {
            const QString dbFolder = _home->file(QStringLiteral("db-") + QLatin1String(device));
            QDir().mkpath(dbFolder);
            base::test::wait(DatabaseManager::getInstance(QLatin1String(device)).initialize(dbFolder));
        }
        // The host has to be running before the loop below reads its port.
        startHost(hostSettings());
        a = std::make_unique<ConnectionPeer>(QStringLiteral("dev-a"), _home->file(QStringLiteral("skills-a")));
        b = std::make_unique<ConnectionPeer>(QStringLiteral("dev-b"), _home->file(QStringLiteral("skills-b")));
        for (ConnectionPeer *d : {a.get(), b.get()}) {
            d->connection.updateConfig(QStringLiteral("127.0.0.1"), host().hostPort(), QStringLiteral("t"));
            d->connection.setClientSettings(clientSettings());
        }
    }

    // Order matters: links close first, then agents are disposed, and pending work gets time to
    // finish while the peers still exist. Only after the peers are destroyed are the singletons
    // they use reset, with the databases last.
    void TearDown() override
    {
        for (ConnectionPeer *d : {a.get(), b.get()}) {
            base::test::wait(d->connection.disconnect());
            base::test::wait(d->agents.disposeAll());
        }
        test::settle(30);
        a.reset();
        b.reset();
        test::settle(20);
        SessionManagerImpl::resetForTesting();
        EmployeeManagerImpl::resetForTesting();
        MessageStoreServiceImpl::resetForTesting();
        DatabaseManager::resetForTesting();
        test::LanLoopbackTest::TearDown();
    }

    // Writes one employee into the database of `device`, which is also recorded as its deviceId;
    // `currentDevice` says where it runs. For example, ("dev-a", "emp-1", "dev-b") gives dev-a a
    // record pointing at dev-b, while dev-b's own database stays untouched.
    void storeEmployee(const QString &device, const QString &id, const QString &currentDevice)
    {
        AiEmployeeEntity record;
        record.uuid = id;
        record.name = QStringLiteral("助手");
        record.deviceId = device;
        record.currentDeviceId = currentDevice;
        record.createTime = record.updateTime = 100;
        base::test::wait(EmployeeManagerImpl::getInstance(device).saveEmployee(record));
    }

    std::unique_ptr<ConnectionPeer> a;
    std::unique_ptr<ConnectionPeer> b;
};

TEST_F(DeviceConnectionTest, ConnectedDevicesCallEachOtherAndASecondConnectChangesNothing)
{
    base::test::wait(a->connection.connect());
    base::test::wait(b->connection.connect());
    // Registration is checked on the host's side, since a remote call needs both ends known there.
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    EXPECT_EQ(a->connection.state(), DeviceConnectionState::connected);
    const std::vector<DeviceConnectionState> once{DeviceConnectionState::connecting, DeviceConnectionState::connected};
    EXPECT_EQ(a->states, once);
    // A connect on a live link must emit no state at all: the record stays at the two entries
    // connecting, connected.
    base::test::wait(a->connection.connect());
    EXPECT_EQ(a->states, once);

    storeEmployee(QStringLiteral("dev-b"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    // The employee exists only in dev-b's database at this point, so finding it proves that dev-b
    // answered. The reply wraps the method's own data in "result", next to a "success" flag.
    const Json reply = base::test::wait(a->connection.invokeRemote(
        QStringLiteral("dev-b"), QStringLiteral("hostGetEmployee"), Json{{"uuid", "emp-1"}}));
    EXPECT_EQ(reply["success"], true) << reply.dump();
    EXPECT_EQ(reply["result"]["employee"]["uuid"], "emp-1");

    // A remote proxy made by the agent manager goes through the same link.
    DeviceConnectionManager *link = &a->connection;
    a->agents.setRemoteInvoker([link](QString device, QString method, Json params) {
        return link->invokeRemote(std::move(device), std::move(method), std::move(params));
    });
    // dev-a's copy of the same id names dev-b as current device, and that makes the proxy a remote
    // one.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-1"), QStringLiteral("dev-b"));
    CachedAgentProxy *proxy = base::test::wait(a->agents.getOrCreateAgentProxy(QStringLiteral("emp-1")));
    EXPECT_EQ(proxy->deviceId(), QStringLiteral("dev-b"));
    base::test::wait(proxy->proxy().getStateSnapshotAsync());
    // The snapshot call went through dev-a's proxy, yet the local agent is found on dev-b, which
    // shows that the work ran there.
    EXPECT_NE(b->agents.getLocalAgent(QStringLiteral("emp-1")), nullptr);
}

TEST_F(DeviceConnectionTest, TheHostListsTheDevicesOfTheTopicAndTheRegistryKeepsThem)
{
    base::test::wait(a->connection.connect());
    base::test::wait(b->connection.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a->registry.containsDevice(QStringLiteral("dev-a")); }));
    base::test::wait(a->registry.refreshDeviceList());
    EXPECT_TRUE(a->registry.containsDevice(QStringLiteral("dev-b")));
    const auto self = a->registry.getDeviceCache(QStringLiteral("dev-a"));
    ASSERT_TRUE(self);
    EXPECT_EQ(self->status.value_or(QString()), QStringLiteral("online"));
    // A device of another topic is not listed.
    LanClientServiceImpl &other = connectedClient(QStringLiteral("dev-z"), QStringLiteral("other"));
    (void)other;
    base::test::wait(a->registry.refreshDeviceList());
    EXPECT_FALSE(a->registry.containsDevice(QStringLiteral("dev-z")));
    // The two entries are dev-a itself and dev-b; a device's own entry counts.
    EXPECT_EQ(a->registry.cachedDevices().size(), 2u);
    // Disconnected, the refresh keeps what it had.
    base::test::wait(a->connection.disconnect());
    base::test::wait(a->registry.refreshDeviceList());
    EXPECT_EQ(a->registry.cachedDevices().size(), 2u);
}

// A device that comes online while another is on the LAN is known there by
// its kind and system at once, as a device list shows it, without a refresh.
TEST_F(DeviceConnectionTest, ADeviceThatComesOnlineIsKnownByItsKindWithoutARefresh)
{
    // dev-a must be registered before dev-b connects, so that dev-b's arrival happens while dev-a
    // is already listening.
    base::test::wait(a->connection.connect());
    ASSERT_TRUE(test::waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
    base::test::wait(b->connection.connect());
    // Kept outside the lambda so that the last value polled is available for the failure text and
    // the checks below.
    std::optional<LanDeviceInfo> seen;
    // An entry that lacks its type, system or platform keeps the poll going; mere presence of
    // dev-b is not enough.
    EXPECT_TRUE(test::waitUntil([&] {
        seen = a->registry.getDeviceCache(QStringLiteral("dev-b"));
        return seen && seen->type && seen->os && seen->platform;
    })) << (seen ? seen->toMap().dump() : std::string("<not known>"));
    // Both peers run in this process, so this machine's own form and system name are the expected
    // values for dev-b.
    const DeviceForm form = thisDeviceForm();
    EXPECT_EQ(seen->type, form.type);
    EXPECT_EQ(seen->platform, form.platform);
    EXPECT_EQ(seen->os, thisSystemName());
    EXPECT_EQ(seen->name, QStringLiteral("设备 dev-b"));
    EXPECT_EQ(seen->status, QStringLiteral("online"));
}

// A device that links again under another topic is announced there: the
// devices of that topic list it, those of the old one no longer reach it.
TEST_F(DeviceConnectionTest, ADeviceThatJoinsAnotherTopicIsListedByTheDevicesOfThatTopic)
{
    const QString moved = QStringLiteral("u");
    // The topic is held by both the connection and the registry, so a move has to update the two
    // together. Passing nullopt to the registry changes the topic without giving a new name.
    b->connection.updateConfig(QStringLiteral("127.0.0.1"), host().hostPort(), moved);
    b->registry.updateConfig(std::nullopt, moved);
    base::test::wait(b->connection.connect());
    base::test::wait(a->connection.connect());
    ASSERT_TRUE(
        test::waitUntil([&] { return registered(QStringLiteral("dev-a")) && registered(QStringLiteral("dev-b")); }));
    // Both devices are on the same host, but dev-a is still on "t" and dev-b on "u", so dev-b must
    // not know it.
    EXPECT_FALSE(b->registry.getDeviceCache(QStringLiteral("dev-a")));

    // The link is closed before the topic changes, and the new one is used by the next connect.
    base::test::wait(a->connection.disconnect());
    a->connection.updateConfig(QStringLiteral("127.0.0.1"), host().hostPort(), moved);
    a->registry.updateConfig(std::nullopt, moved);
    base::test::wait(a->connection.connect());
    // dev-b is never told to refresh in this test, so it has to learn of dev-a from the LAN
    // traffic.
    EXPECT_TRUE(test::waitUntil([&] { return b->registry.getDeviceCache(QStringLiteral("dev-a")).has_value(); }));
    for (const LanClient &c : host().clients())
        EXPECT_EQ(c.topic, moved) << c.deviceId.value_or(QString()).toStdString();
}

TEST_F(DeviceConnectionTest, AnEmployeeUnknownHereIsFetchedFromAnOnlineDeviceBeforeADefaultIsMade)
{
    base::test::wait(a->connection.connect());
    base::test::wait(b->connection.connect());
    DeviceConnectionManager *link = &b->connection;
    // The agent manager needs both parts here: the registry to know which devices are online, and
    // the invoker to ask them.
    b->agents.setRegistry(&b->registry);
    b->agents.setRemoteInvoker([link](QString device, QString method, Json params) {
        return link->invokeRemote(std::move(device), std::move(method), std::move(params));
    });
    // The record goes only into dev-a's database, so dev-b cannot find emp-9 locally.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-9"), QStringLiteral("dev-b"));
    ASSERT_NE(base::test::wait(b->agents.ensureLocalAgentForRpc(QStringLiteral("emp-9"))), nullptr);
    // Reading dev-b's database shows that the fetched employee was also saved, not just used for
    // the agent.
    const auto stored = base::test::wait(
        EmployeeManagerImpl::getInstance(QStringLiteral("dev-b")).getEmployee(QStringLiteral("emp-9")));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("助手")); // not the default "AI Assistant"
}

TEST_F(DeviceConnectionTest, WithoutTheLinkCallsAreRefusedBeforeAnythingIsSent)
{
    // The first round covers a connection that was never made, the second one that was made and
    // closed; both must refuse in the same way.
    for (int round = 0; round < 2; ++round) {
        try {
            base::test::wait(a->connection.invokeRemote(QStringLiteral("dev-b"), QStringLiteral("hostGetEmployees"),
                                                        Json::object()));
            ADD_FAILURE() << "no failure";
        } catch (const std::exception &e) {
            // The expected text says that this device is not connected to the server. dev-b is not
            // connected either, but the missing local link is what gets reported.
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
        }
        try {
            base::test::wait(a->connection.sendLanMessage(LanMessage::make(LanMessageType::text)));
            ADD_FAILURE() << "no failure";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
        }
        // Second round: after a connect and a disconnect.
        base::test::wait(a->connection.connect());
        base::test::wait(a->connection.disconnect());
    }
    EXPECT_EQ(a->states.back(), DeviceConnectionState::disconnected);
}

TEST_F(DeviceConnectionTest, OnDisconnectEmployeesOfOtherDevicesGoOfflineAndLocalOnesStay)
{
    // Three cases in dev-a's database: an employee on this device, one on a device that will be
    // online, and one on dev-x, which never connects.
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-local"), QStringLiteral("dev-a"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-remote"), QStringLiteral("dev-b"));
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-gone"), QStringLiteral("dev-x"));
    EXPECT_FALSE(a->tracker.isEmployeeOnline(QStringLiteral("emp-local")));

    base::test::wait(b->connection.connect());
    base::test::wait(a->connection.connect());
    // Device-online messages may decide an employee before the device list is in; the list settles it.
    ASSERT_TRUE(test::waitUntil([&] { return a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")) == true; }));
    // Lets late events arrive before the count is taken, as they would otherwise be counted as
    // effects of the disconnect.
    test::settle(20);
    const std::size_t connected = a->onlineEvents.size();
    EXPECT_EQ(a->tracker.isEmployeeOnline(QStringLiteral("emp-local")), true);
    EXPECT_EQ(a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")), true);
    EXPECT_EQ(a->tracker.isEmployeeOnline(QStringLiteral("emp-gone")), false);

    base::test::wait(a->connection.disconnect());
    ASSERT_TRUE(test::waitUntil([&] { return a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")) == false; }));
    // Waits again so that an unwanted extra change has time to show up. emp-local stays online and
    // emp-gone was already offline, so neither may add an event.
    test::settle(20);
    EXPECT_EQ(a->tracker.isEmployeeOnline(QStringLiteral("emp-local")), true);
    ASSERT_EQ(a->onlineEvents.size(), connected + 1); // one change only: emp-remote
    EXPECT_EQ(a->onlineEvents.back(), std::make_pair(QStringLiteral("emp-remote"), false));

    // A device that leaves takes its employees offline; a second time changes nothing.
    base::test::wait(a->connection.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")) == true; }));
    // Of the three calls below only the first may count: it takes emp-remote offline, the repeat
    // finds it offline already, and dev-a is the tracker's own device, whose employees stay
    // online. The total is therefore `before` + 1.
    const std::size_t before = a->onlineEvents.size();
    a->tracker.markDeviceEmployeesOffline(QStringLiteral("dev-b"));
    a->tracker.markDeviceEmployeesOffline(QStringLiteral("dev-b"));
    a->tracker.markDeviceEmployeesOffline(QStringLiteral("dev-a"));
    EXPECT_EQ(a->onlineEvents.size(), before + 1);
    EXPECT_EQ(a->tracker.isEmployeeOnline(QStringLiteral("emp-local")), true);
}

TEST_F(DeviceConnectionTest, TheMonitorNoticesALinkThatFellWithoutDisconnect)
{
    storeEmployee(QStringLiteral("dev-a"), QStringLiteral("emp-remote"), QStringLiteral("dev-b"));
    base::test::wait(b->connection.connect());
    base::test::wait(a->connection.connect());
    ASSERT_TRUE(test::waitUntil([&] { return a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")) == true; }));
    // On a healthy link the check must leave the state alone.
    a->connection.checkConnection();
    EXPECT_EQ(a->connection.state(), DeviceConnectionState::connected);

    // The LAN client drops under the manager.
    base::test::wait(a->connection.lanClient()->disconnect());
    a->connection.checkConnection();
    EXPECT_EQ(a->connection.state(), DeviceConnectionState::disconnected);
    // Finding the fallen link must have the same effect on employees as a regular disconnect:
    // those on other devices go offline.
    ASSERT_TRUE(test::waitUntil([&] { return a->tracker.isEmployeeOnline(QStringLiteral("emp-remote")) == false; }));
    try {
        base::test::wait(
            a->connection.invokeRemote(QStringLiteral("dev-b"), QStringLiteral("hostGetEmployees"), Json::object()));
        ADD_FAILURE() << "no failure";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("未连接到服务器"));
    }
    // Connecting again makes a fresh link.
    base::test::wait(a->connection.connect());
    EXPECT_EQ(a->connection.state(), DeviceConnectionState::connected);
}

} // namespace
} // namespace agent
