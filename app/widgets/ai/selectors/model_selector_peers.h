#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/entity/lan_device_info.h"
#include "app/service/ai/ai_config_info.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <map>
#include <optional>

class QObject;
class QWidget;

namespace tavrio {

// What the model selector reads and sets: the space's configurations, the
// other devices' published ones and the employee's agent.
class ModelSelectorPeers
{
public:
    virtual ~ModelSelectorPeers() = default;

    virtual QCoro::Task<QList<AIConfigInfo>> getAllConfigs() = 0;
    virtual QCoro::Task<std::optional<AIProviderConfig>> getCurrentConfig() = 0;
    virtual QCoro::Task<void> selectConfig(QString uuid) = 0;
    virtual void addConfigListener(std::function<void()> listener) = 0;
    // Called, while `context` lives, when the link comes up or another device
    // comes online: what the other devices hold can be read only then.
    virtual void addLinkListener(QObject * /*context*/, std::function<void()> /*listener*/) {}

    // False without a device client of the current space.
    virtual bool hasDeviceClient() const = 0;
    virtual QString ownDeviceId() const = 0;
    virtual QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() = 0;
    virtual QCoro::Task<std::map<QString, base::Json>> getModelConfigsFromDevice(QString deviceId) = 0;

    // Obtains the employee's agent; false when none is held afterwards.
    virtual QCoro::Task<bool> loadAgent(QString employeeId, bool autoCreateSession) = 0;
    virtual bool hasAgent() const = 0;
    virtual QCoro::Task<std::optional<agent::ProviderConfig>> agentProviderConfigAsync() = 0;
    virtual std::optional<agent::ProviderConfig> agentProviderConfigCached() const = 0;
    virtual QCoro::Task<void> setAgentProvider(agent::ProviderConfig config) = 0;

    // The settings window on its AI category, until it closes.
    virtual QCoro::Task<void> openSettings(QWidget *context) = 0;
};

} // namespace tavrio
