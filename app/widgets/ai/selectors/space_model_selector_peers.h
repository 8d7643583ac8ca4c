#pragma once

#include <memory>

#include "app/widgets/ai/selectors/model_selector_peers.h"

#include <QPointer>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class AIConfigService;
class AIDeviceClient;

// The model selector's peers in the app: the current space's configuration
// service, its device client and the employee's agent proxy.
class SpaceModelSelectorPeers final : public ModelSelectorPeers
{
public:
    SpaceModelSelectorPeers();

    QCoro::Task<QList<AIConfigInfo>> getAllConfigs() override;
    QCoro::Task<std::optional<AIProviderConfig>> getCurrentConfig() override;
    QCoro::Task<void> selectConfig(QString uuid) override;
    void addConfigListener(std::function<void()> listener) override;
    void addLinkListener(QObject *context, std::function<void()> listener) override;
    bool hasDeviceClient() const override;
    QString ownDeviceId() const override;
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override;
    QCoro::Task<std::map<QString, base::Json>> getModelConfigsFromDevice(QString deviceId) override;
    QCoro::Task<bool> loadAgent(QString employeeId, bool autoCreateSession) override;
    bool hasAgent() const override;
    QCoro::Task<std::optional<agent::ProviderConfig>> agentProviderConfigAsync() override;
    std::optional<agent::ProviderConfig> agentProviderConfigCached() const override;
    QCoro::Task<void> setAgentProvider(agent::ProviderConfig config) override;
    QCoro::Task<void> openSettings(QWidget *context) override;

private:
    AIConfigService &_configs;
    QPointer<AIDeviceClient> _device;
    QPointer<agent::CachedAgentProxy> _agent;
    // Gone with the peers: a proxy that arrives after the selector went is not stored.
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

} // namespace tavrio
