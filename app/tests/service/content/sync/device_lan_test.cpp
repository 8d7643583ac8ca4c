/*
 * Drives two spaces as two LAN devices in one process, from start-up through to what each device
 * client and the device service report. The auto starter connects the client of the current space
 * to a loopback host; employees, deletions and device events then travel between the spaces
 * through that host. Services and clients are process-wide instances, some looked up by space id,
 * so the fixture resets them before and after each test. Joining and delivery finish on later
 * event loop turns, which is why the tests poll for them after the awaited calls return.
 */
#include "app/service/ai/device_client_adapter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/sync/lan_config_service.h"
#include "app/tests/service/content/content_test_fixture.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/lan/lan_security.h"
#include "agent/src/service/employee_manager.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/app_paths.h"
#include "base/error.h"
#include "base/testing/wait.h"

#include <QDir>

using namespace tavrio;
using base::test::wait;

namespace {

bool lists(const QList<agent::LanDeviceInfo> &devices, const QString &id)
{
    return std::any_of(devices.begin(), devices.end(), [&](const agent::LanDeviceInfo &d) { return d.id == id; });
}

// Two spaces of this installation on a real loopback LAN host that demands the
// installation's pairing secret, brought up the way the application starts.
class DeviceLanTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        test::resetAppSingletonsForTesting();
        agent::test::LanLoopbackTest::SetUp();
        wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
        for (const QString &id : {a, b}) {
            SpaceConfig space;
            space.uuid = id;
            space.storagePath = _home->file(id);
            wait(SpaceConfigService::instance().addConfig(space));
        }
        // The host comes before the client configs because they store the port it listens on.
        startHost(pairedHostSettings());
        for (const QString &id : {a, b})
            LanConfigService().saveClientConfig(id, true, QStringLiteral("127.0.0.1"), host().hostPort(),
                                                QStringLiteral("t"));
        // Start-up and a space switch both get their client from this source, looked up by space
        // id.
        LanAutoStarter::instance().setClientSource(
            [](const QString &spaceId) -> LanDeviceClient & { return DeviceLanClient::forSpace(spaceId); });
    }

    void TearDown() override
    {
        // The listener goes first, so that no change of the current space can start a client while
        // the clients are being taken down.
        SpaceConfigService::instance().setCurrentSpaceListener({});
        for (const QString &id : {a, b}) {
            agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
            // A test may bring up just one of the spaces, as the one with the stopped host does
            // with a; the other has nothing to disconnect.
            if (!client.isInitialized())
                continue;
            wait(client.disconnect());
            wait(client.context().agentManager().disposeAll());
        }
        agent::test::settle(50);
        // One test stops its host itself, so a failure before the restart can arrive here with no
        // host running.
        if (host().isRunning())
            wait(host().stop());
        test::resetAppSingletonsForTesting();
        agent::test::LanLoopbackTest::TearDown();
    }

    agent::LanHostSettings pairedHostSettings()
    {
        // The folder must exist before the secret's file can be written in it. The path is the
        // same on each call, so a host started again within a test works from the same secret
        // file.
        QDir().mkpath(base::dataRoot() + QStringLiteral("/lan"));
        agent::LanHostSettings settings = hostSettings();
        settings.pairingSecret = agent::lan_security::loadOrCreatePairingSecret(
            base::dataRoot() + QStringLiteral("/lan/pairing.secret"));
        return settings;
    }

    // One id serves as the space's uuid, its storage folder's name and its device id on the LAN,
    // which is why the tests can pass a or b to registered(), isLocalDevice() and getInstance()
    // alike.
    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
};

} // namespace

TEST_F(DeviceLanTest, StartUpAndASpaceSwitchJoinBothSpacesAndTheirEmployeesSyncThroughTheDeviceClients)
{
    // autoStartIfNeeded() takes no space id, so the current space has to be set before it runs.
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    ASSERT_TRUE(agent::DeviceClient::getInstance(a).isConnected());
    EXPECT_EQ(QDir(agent::DeviceClient::getInstance(a).skillsDir()).absolutePath(),
              QDir(_home->file(a) + QStringLiteral("/skills/folder")).absolutePath());

    // Switching spaces brings the other space's client up without being waited for.
    SpaceConfigService::instance().setCurrentSpaceListener(
        [](const QString &spaceId) { LanAutoStarter::instance().switchSpace(spaceId); });
    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    ASSERT_TRUE(agent::test::waitUntil([&] { return agent::DeviceClient::getInstance(b).isConnected(); }, 10000));
    // A connected client is not taken to be registered yet, so registration is waited for
    // separately. The employee sync below needs both devices in place.
    ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }));
    EXPECT_TRUE(DeviceClientAdapter::forSpace(a).isLanClientEnabled());

    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-b");
    employee.name = QStringLiteral("B 的助手");
    employee.deviceId = employee.currentDeviceId = b;
    employee.createTime = employee.updateTime = 100;
    // The employee is saved through b's manager alone, so finding it through a's manager after the
    // sync shows that it crossed over.
    wait(agent::EmployeeManagerImpl::getInstance(b).saveEmployee(employee));
    DeviceClientAdapter &onA = DeviceClientAdapter::forSpace(a);
    wait(onA.syncEmployeesFromDevices());
    ASSERT_TRUE(wait(agent::EmployeeManagerImpl::getInstance(a).getEmployee(employee.uuid)).has_value());

    // Deleted from space a's list, gone from space b as well.
    wait(onA.deleteEmployee(employee.uuid));
    // The awaited delete ends on a's side; the removal on b follows in its own time and is polled
    // for, up to 10 seconds.
    EXPECT_TRUE(agent::test::waitUntil(
        [&] { return !wait(agent::EmployeeManagerImpl::getInstance(b).getEmployee(employee.uuid)).has_value(); },
        10000));
}

TEST_F(DeviceLanTest, ASpaceStartedWhileItsHostIsDownJoinsOnceTheHostIsUp)
{
    agent::LanHostSettings settings = pairedHostSettings();
    // The port is read while the host still runs and is then reused: a's saved config names that
    // port, and a host on another one would not be found.
    settings.port = host().hostPort();
    wait(host().stop());
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    // Starting without a reachable host must return normally and leave the client unconnected, not
    // throw.
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    EXPECT_FALSE(agent::DeviceClient::getInstance(a).isConnected());

    startHost(settings);
    // Nothing here asks for a second connect, so the client has to try again by itself. The 30
    // seconds leave room for the pause between its attempts.
    ASSERT_TRUE(agent::test::waitUntil([&] { return agent::DeviceClient::getInstance(a).isConnected(); }, 30000));
    EXPECT_TRUE(agent::test::waitUntil([&] { return registered(a); }));
}

TEST_F(DeviceLanTest, TheDeviceServiceFollowsTheCurrentSpacesClient)
{
    DeviceManagerService &devices = DeviceManagerService::instance();
    // No current space has been set on the service yet, so it has no client to ask: the list is
    // empty and a broadcast is an error.
    EXPECT_TRUE(wait(devices.getOnlineDevices()).isEmpty());
    EXPECT_THROW(wait(devices.requestDeviceInfoBroadcast()), base::Error);

    std::vector<agent::DeviceEvent> events;
    // The connection lives as long as scope. Declared after events, scope is destroyed first, so
    // the service, which outlives this test, cannot call into a vector that is gone.
    QObject scope;
    QObject::connect(&devices, &DeviceManagerService::onDeviceEvent, &scope,
                     [&events](const agent::DeviceEvent &e) { events.push_back(e); });
    const auto seen = [&](agent::DeviceEventType type, const QString &id) {
        return std::any_of(events.begin(), events.end(),
                           [&](const agent::DeviceEvent &e) { return e.type == type && e.device.id == id; });
    };
    // The service is given its space before that space's client is up, so it must also notice a
    // client that connects later.
    wait(devices.setCurrentSpace(a));
    EXPECT_TRUE(devices.isLocalDevice(a));
    EXPECT_FALSE(devices.isLocalDevice(b));
    wait(SpaceConfigService::instance().updateCurrentSpace(a));
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    // Space a has to be registered before b joins, or b's arrival could pass before a is there to
    // hear of it.
    ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a); }));
    // dev b coming online reaches the service through space a's client.
    wait(LanAutoStarter::instance().switchSpace(b));
    ASSERT_TRUE(agent::test::waitUntil([&] { return seen(agent::DeviceEventType::online, b); }));

    const QList<agent::LanDeviceInfo> online = wait(devices.getOnlineDevices());
    EXPECT_TRUE(lists(online, a) && lists(online, b));
    wait(devices.requestDeviceInfoBroadcast());
    // The awaited request does not wait for the devices' answers, so the cache is polled until b
    // appears in it.
    ASSERT_TRUE(agent::test::waitUntil([&] { return lists(devices.cachedDevices(), b); }));

    // Disconnected, the online list is the cached one and no broadcast can be asked for.
    wait(agent::DeviceClient::getInstance(a).disconnect());
    EXPECT_EQ(wait(devices.getOnlineDevices()).size(), devices.cachedDevices().size());
    EXPECT_THROW(wait(devices.requestDeviceInfoBroadcast()), base::Error);

    // After a switch only the new space's client is heard.
    wait(devices.setCurrentSpace(b));
    EXPECT_TRUE(devices.isLocalDevice(b));
    // Drops what was gathered while a was current, so that only events after the switch count.
    events.clear();
    agent::DeviceEvent event;
    event.type = agent::DeviceEventType::infoChanged;
    event.device.id = QStringLiteral("from-a");
    // Both events are put straight into the spaces' state holders, with no network between. The
    // one from a goes first, so once the one from b has been seen, a missing "from-a" means it was
    // not forwarded rather than that it is still on its way.
    agent::DeviceStateHolder::getInstance(a).publishDeviceEvent(event);
    event.device.id = QStringLiteral("from-b");
    agent::DeviceStateHolder::getInstance(b).publishDeviceEvent(event);
    ASSERT_TRUE(
        agent::test::waitUntil([&] { return seen(agent::DeviceEventType::infoChanged, QStringLiteral("from-b")); }));
    EXPECT_FALSE(seen(agent::DeviceEventType::infoChanged, QStringLiteral("from-a")));
}
