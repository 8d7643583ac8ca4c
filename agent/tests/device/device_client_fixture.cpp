/*
 * Builds and takes down the in-process devices a test works with. SetUp clears the global state
 * before the LAN base starts, device() configures, initialises and records a client whose agents
 * answer from the one shared gated model, and storeEmployee writes an employee row into a single
 * device's store. TearDown undoes this in order: links and agents first, then the host, then the
 * global reset, so that no client is asked to disconnect after the state under it was cleared.
 */
#include "agent/tests/device/device_client_fixture.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/employee_manager.h"

#include "base/reset_registry.h"
#include "base/testing/wait.h"

namespace agent {

void DeviceClientTest::SetUp()
{
    base::resetAllForTesting();
    test::LanLoopbackTest::SetUp();
    model = std::make_shared<test::GatedChatClient>();
}

void DeviceClientTest::TearDown()
{
    for (DeviceClient *client : clients) {
        if (!client->isInitialized())
            continue;
        base::test::wait(client->disconnect());
        base::test::wait(client->context().agentManager().disposeAll());
    }
    test::settle(30);
    clients.clear();
    // The host goes down with the fixture; the device layer is reset while it is still stopped cleanly.
    if (host().isRunning())
        base::test::wait(host().stop());
    base::resetAllForTesting();
    test::LanLoopbackTest::TearDown();
}

DeviceClient &DeviceClientTest::device(const QString &id, std::optional<QByteArray> secret)
{
    DeviceClient &client = DeviceClient::getInstance(id);
    LanClientSettings settings = clientSettings();
    if (secret)
        settings.pairingSecret = *secret;
    client.setClientSettings(settings);
    DeviceClientConfig config;
    config.storagePath = _home->file(id);
    config.host = QStringLiteral("127.0.0.1");
    // The host's port is read at this moment, so startHost has to come before device() for a
    // client that is to connect; a client made without a running host is given port 9.
    config.port = host().isRunning() ? host().hostPort() : 9;
    config.topic = QStringLiteral("t");
    base::test::wait(client.initialize(config));
    client.context().agentManager().setAdapterFactory([this](const AiEmployeeEntity &) {
        auto adapter = std::make_shared<LlmChatAdapter>();
        adapter->setSleeper([](int) -> QCoro::Task<void> { co_return; });
        adapter->setChatCapability(model, std::nullopt);
        return adapter;
    });
    clients.push_back(&client);
    return client;
}

void DeviceClientTest::storeEmployee(const QString &device, const QString &id, const QString &currentDevice)
{
    AiEmployeeEntity record;
    record.uuid = id;
    record.name = QStringLiteral("助手");
    record.deviceId = device;
    record.currentDeviceId = currentDevice;
    record.createTime = record.updateTime = 100;
    base::test::wait(EmployeeManagerImpl::getInstance(device).saveEmployee(record));
}

} // namespace agent
