/*
 * Builds and takes down the two-device setup under the employee tests. SetUp resets the
 * singletons, opens a configuration and a space under the test's home, starts the host, connects
 * both devices, and waits until they are registered and their first pulls are over. After that the
 * app's device client is the adapter on device a, while storeEmployee and stored go straight to
 * one device's own employee manager. TearDown detaches the adapter and disconnects the devices
 * before it resets the instances they belong to.
 */
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/service/employee_manager.h"

namespace tavrio::test {

namespace {

// Runs at both ends of a test, so that device state neither comes in from an earlier test nor
// stays for the next.
void resetEmployeeDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    resetAgents();
}

} // namespace

void EmployeeLanTest::SetUp()
{
    resetAppSingletonsForTesting();
    agent::test::LanLoopbackTest::SetUp();
    resetEmployeeDeviceLayer();
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
    base::test::wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
    SpaceConfig space;
    space.uuid = QStringLiteral("sp");
    space.storagePath = _home->file(QStringLiteral("space"));
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    useTheme(false);
    startHost(hostSettings());
    // a hears b come online, and pulls from it then, as b pulls from a.
    bool aHeardB = false;
    // Context object of the connection below: when it goes out of scope the connection ends, and
    // the lambda can no longer write to the local aHeardB.
    QObject listening;
    QObject::connect(&agent::DeviceStateHolder::getInstance(a), &agent::DeviceStateHolder::onDeviceEvent, &listening,
                     [&](const agent::DeviceEvent &event) {
        if (event.type == agent::DeviceEventType::online && event.device.id == b)
            aHeardB = true;
    });
    // a connects first, so it is already there to hear b arrive.
    for (const QString &id : {a, b})
        device(id);
    ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, 10000));
    // The pulls each connection starts end before a test writes, or they could
    // carry its records across: b's own, and a's when it hears b came online.
    ASSERT_TRUE(agent::test::waitUntil(
        [&] {
        // aHeardB has to be part of the condition: before that event a count of zero may only mean
        // that a's pull has not begun.
        return aHeardB && agent::DeviceClient::getInstance(a).dataSync().runningPulls() == 0
               && agent::DeviceClient::getInstance(b).dataSync().runningPulls() == 0;
        },
        90000));
    adapter = std::make_unique<DeviceClientAdapter>(a);
    // Whichever id is asked for, the caller gets the same adapter, as a plain pointer that the
    // fixture owns.
    AIDeviceClient::setFactory([this](const QString &) -> AIDeviceClient * { return adapter.get(); });
}

void EmployeeLanTest::TearDown()
{
    // The factory goes first, since it would otherwise hand out a pointer to the adapter destroyed
    // on the next line.
    AIDeviceClient::setFactory({});
    adapter.reset();
    for (const QString &id : {a, b}) {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        // SetUp may have stopped before this device was initialized.
        if (!client.isInitialized())
            continue;
        base::test::wait(client.disconnect());
        base::test::wait(client.context().agentManager().disposeAll());
    }
    agent::test::settle(50);
    resetEmployeeDeviceLayer();
    base::setConsoleSinkForTesting({});
    agent::test::LanLoopbackTest::TearDown();
    resetAppSingletonsForTesting();
}

// Also serves as reconnect: after disconnect(b), device(b) finds the client initialized and only
// connects it again, with its storage and settings as they were.
void EmployeeLanTest::device(const QString &id)
{
    agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
    if (!client.isInitialized()) {
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        // Each device has its own storage, so a record can reach the other one only over the LAN.
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        base::test::wait(client.initialize(config));
    }
    base::test::wait(client.connect());
}

void EmployeeLanTest::disconnect(const QString &id)
{
    base::test::wait(agent::DeviceClient::getInstance(id).disconnect());
}

// Writes on one device without going through the list controller or its push. Both device ids name
// that device and both times are 100, so the records of different calls differ only in what the
// caller passed.
agent::AiEmployeeEntity EmployeeLanTest::storeEmployee(const QString &on, const QString &id, const QString &name,
                                                       std::optional<QString> description)
{
    agent::AiEmployeeEntity record;
    record.uuid = id;
    record.name = name;
    record.description = std::move(description);
    record.deviceId = on;
    record.currentDeviceId = on;
    record.createTime = record.updateTime = 100;
    base::test::wait(agent::EmployeeManagerImpl::getInstance(on).saveEmployee(record));
    return record;
}

std::optional<agent::AiEmployeeEntity> EmployeeLanTest::stored(const QString &on, const QString &id)
{
    return base::test::wait(agent::EmployeeManagerImpl::getInstance(on).getEmployee(id));
}

} // namespace tavrio::test
