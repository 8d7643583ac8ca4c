#pragma once

#include "agent/src/device/device_client.h"
#include "agent/tests/core/gated_chat_client.h"
#include "agent/tests/lan/lan_test_support.h"

#include <memory>
#include <optional>
#include <vector>

namespace agent {

// Device clients of one process on a real loopback host, each with its own
// storage folder and an agent that answers from a fake model.
class DeviceClientTest : public test::LanLoopbackTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    DeviceClient &device(const QString &id, std::optional<QByteArray> secret = std::nullopt);
    void storeEmployee(const QString &device, const QString &id, const QString &currentDevice);

    std::shared_ptr<test::GatedChatClient> model;
    std::vector<DeviceClient *> clients;
};

} // namespace agent
