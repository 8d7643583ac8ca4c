#pragma once

#include "agent/src/agent/notification/agent_notification_hub.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// What the auto-starter sets up on a space's device client.
struct LanDeviceClientConfig
{
    QString storagePath;
    QString host;
    int port = 9090;
    std::optional<QString> topic;
};

// The part of a space's device client that the auto-starter drives; the
// device layer's client is reached through it.
class LanDeviceClient
{
public:
    // Answers another device's request for this device's model configurations.
    using ModelConfigProvider = std::function<QCoro::Task<QList<base::Json>>()>;

    virtual ~LanDeviceClient() = default;
    virtual bool isInitialized() const = 0;
    virtual QCoro::Task<void> initialize(LanDeviceClientConfig config) = 0;
    virtual void setModelConfigProvider(ModelConfigProvider provider) = 0;
    virtual QCoro::Task<void> restoreUnreadStatus() = 0;
    virtual QCoro::Task<void> restorePendingRequests() = 0;
    virtual agent::AgentNotificationHub &notificationHub() = 0;
    virtual bool isConnected() const = 0;
    virtual LanDeviceClientConfig config() const = 0;
    virtual void updateConfig(QString host, int port, std::optional<QString> topic) = 0;
    virtual QCoro::Task<void> connect() = 0;
};

} // namespace tavrio
