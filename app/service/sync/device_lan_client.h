#pragma once

#include "app/service/sync/lan_device_client.h"

namespace agent {
class DeviceClient;
}

namespace tavrio {

// The auto-starter's view of a space's device client. The client joins the
// LAN with this installation's pairing secret.
class DeviceLanClient final : public LanDeviceClient
{
public:
    explicit DeviceLanClient(agent::DeviceClient &client) : _client(client) {}

    // One per space, kept for the process.
    static DeviceLanClient &forSpace(const QString &spaceId);
    static void resetForTesting();
    // Where a space without its own folder keeps its agent data.
    static QString fallbackStoragePath(const QString &spaceId);

    bool isInitialized() const override;
    QCoro::Task<void> initialize(LanDeviceClientConfig config) override;
    void setModelConfigProvider(ModelConfigProvider provider) override;
    QCoro::Task<void> restoreUnreadStatus() override;
    QCoro::Task<void> restorePendingRequests() override;
    agent::AgentNotificationHub &notificationHub() override;
    bool isConnected() const override;
    LanDeviceClientConfig config() const override;
    void updateConfig(QString host, int port, std::optional<QString> topic) override;
    QCoro::Task<void> connect() override;

private:
    agent::DeviceClient &_client;
};

} // namespace tavrio
