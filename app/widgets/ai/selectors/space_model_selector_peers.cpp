/*
 * Answers a model selector's requests by forwarding them to the space's configuration service, its
 * device client or an agent proxy. The service and the device client are looked up once, at
 * construction, so an object keeps serving the space that was current then. The agent proxy
 * arrives only through loadAgent(); until it succeeds, reads of the agent's provider give nothing
 * and setting the provider does nothing. Device and agent are weak pointers, so each use checks
 * them first.
 */
#include "app/widgets/ai/selectors/space_model_selector_peers.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/view_openers.h"

namespace tavrio {

SpaceModelSelectorPeers::SpaceModelSelectorPeers()
    : _configs(AIConfigService::instance(SpaceUtil::getCurrentSpaceId())), _device(AIDeviceClient::forCurrentSpace())
{
}

QCoro::Task<QList<AIConfigInfo>> SpaceModelSelectorPeers::getAllConfigs()
{
    co_return co_await _configs.getAllConfigs();
}

QCoro::Task<std::optional<AIProviderConfig>> SpaceModelSelectorPeers::getCurrentConfig()
{
    co_return co_await _configs.getCurrentConfig();
}

QCoro::Task<void> SpaceModelSelectorPeers::selectConfig(QString uuid)
{
    co_await _configs.selectConfig(uuid);
}

void SpaceModelSelectorPeers::addConfigListener(std::function<void()> listener)
{
    _configs.addListener(std::move(listener));
}

// Runs the listener when the link becomes connected and when a device comes online, the two
// moments at which more devices may be reachable. Both connections end with context. Without a
// device client nothing is connected, and a later call is needed to listen.
void SpaceModelSelectorPeers::addLinkListener(QObject *context, std::function<void()> listener)
{
    if (!_device)
        return;
    QObject::connect(_device, &AIDeviceClient::connectionStateChanged, context,
                     [listener](AIDeviceClient::ConnectionState state) {
        if (state == AIDeviceClient::ConnectionState::connected)
            listener();
    });
    QObject::connect(_device, &AIDeviceClient::deviceEvent, context,
                     [listener](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type == AIDeviceClient::DeviceEventType::online)
            listener();
    });
}

bool SpaceModelSelectorPeers::hasDeviceClient() const
{
    return _device != nullptr;
}

// Empty when there is no device client, so compare ids only after hasDeviceClient() says true.
QString SpaceModelSelectorPeers::ownDeviceId() const
{
    return _device ? _device->deviceId() : QString();
}

QCoro::Task<QList<agent::LanDeviceInfo>> SpaceModelSelectorPeers::getOnlineDevices()
{
    // Off the LAN there are no other devices to ask, and asking only fails.
    if (!_device || _device->connectionState() != AIDeviceClient::ConnectionState::connected)
        co_return {};
    co_return co_await _device->getOnlineDevices();
}

QCoro::Task<std::map<QString, base::Json>> SpaceModelSelectorPeers::getModelConfigsFromDevice(QString deviceId)
{
    // Published configurations travel over the agent layer's device client.
    auto *adapter = qobject_cast<DeviceClientAdapter *>(_device.data());
    // The cast gives null both for a missing device client and for one of another kind; either way
    // the result is an empty map.
    if (!adapter)
        co_return {};
    co_return co_await adapter->client().getModelConfigsFromDevice(deviceId);
}

// Fetches the employee's proxy and keeps it for the agent methods below. False means no device
// client, no proxy, or that this object was destroyed during the wait. Until the wait ends, a
// previously loaded agent stays in use.
QCoro::Task<bool> SpaceModelSelectorPeers::loadAgent(QString employeeId, bool autoCreateSession)
{
    if (!_device)
        co_return false;
    QPointer<AIDeviceClient> device(_device);
    // Taken before the wait, because no member may be read afterwards until this has shown that
    // the object still exists.
    const std::weak_ptr<int> alive = _life;
    // A selector outside a chat (the employee's 配置 tab) must not open a session.
    agent::CachedAgentProxy *proxy =
        autoCreateSession ? co_await device->getOrCreateAgentProxy(employeeId, std::nullopt, std::nullopt)
                          : co_await device->getOrCreateAgentProxyWithoutSession(employeeId, std::nullopt);
    // Must stay ahead of the write to _agent, which would otherwise touch a destroyed object.
    if (alive.expired())
        co_return false;
    _agent = proxy;
    co_return _agent != nullptr;
}

// Can turn false again after a successful loadAgent(), since the weak pointer clears itself when
// the proxy is destroyed.
bool SpaceModelSelectorPeers::hasAgent() const
{
    return _agent != nullptr;
}

QCoro::Task<std::optional<agent::ProviderConfig>> SpaceModelSelectorPeers::agentProviderConfigAsync()
{
    if (!_agent)
        co_return std::nullopt;
    co_return co_await _agent->getProviderConfigAsync();
}

// Answers without suspending, from what the proxy already holds; agentProviderConfigAsync() is the
// variant that waits for an answer.
std::optional<agent::ProviderConfig> SpaceModelSelectorPeers::agentProviderConfigCached() const
{
    return _agent ? _agent->getProviderConfig() : std::nullopt;
}

QCoro::Task<void> SpaceModelSelectorPeers::setAgentProvider(agent::ProviderConfig config)
{
    if (_agent)
        co_await _agent->setProvider(std::move(config));
}

QCoro::Task<void> SpaceModelSelectorPeers::openSettings(QWidget *context)
{
    co_await ViewOpeners::open(ViewOpeners::View::settings, context, QStringLiteral("AI"));
}

} // namespace tavrio
