#include "app/service/project/agent_project_feed.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/sync/sync_timers.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/service/project_manager.h"

namespace tavrio {

AgentProjectFeed::AgentProjectFeed(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _hasInjectedClient(client != nullptr),
      _timers(timers ? *timers : SyncTimers::current())
{
}

AgentProjectFeed::~AgentProjectFeed()
{
    unsubscribe();
}

AIDeviceClient *AgentProjectFeed::device() const
{
    return _hasInjectedClient ? _client.data() : AIDeviceClient::forCurrentSpace();
}

agent::ProjectManagerImpl &AgentProjectFeed::projectManager() const
{
    AIDeviceClient *client = device();
    if (!client)
        throw base::Error(QStringLiteral("设备未就绪"));
    return agent::ProjectManagerImpl::getInstance(client->deviceId());
}

agent::DeviceClient *AgentProjectFeed::agentClient() const
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(device());
    return adapter ? &adapter->client() : nullptr;
}

bool AgentProjectFeed::connected() const
{
    AIDeviceClient *client = device();
    return client && client->connectionState() == AIDeviceClient::ConnectionState::connected && agentClient();
}

std::optional<QString> AgentProjectFeed::currentSpaceId()
{
    const QString id = SpaceUtil::getCurrentSpaceId();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

void AgentProjectFeed::subscribe()
{
    AIDeviceClient *client = device();
    if (!client || isSubscribed())
        return;
    _projectSub = connect(&agent::ProjectManagerImpl::getInstance(client->deviceId()),
                          &agent::ProjectManagerImpl::projectChanged, this, [this] { _debouncedRefresh(); });
    _dataSyncSub = connect(&agent::DeviceStateHolder::getInstance(client->deviceId()),
                           &agent::DeviceStateHolder::onSyncEvent, this, [this](const agent::DataSyncEvent &e) {
                               if (!e.projectIds.isEmpty())
                                   _debouncedRefresh();
                           });
    _deviceSub = connect(client, &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type != AIDeviceClient::DeviceEventType::online)
            return;
        _timers.cancel(_deviceTimer);
        _deviceTimer = _timers.startSingleShot(kDeviceSyncDelayMs, [self = QPointer(this)] {
            if (self) {
                self->_deviceTimer = 0;
                self->syncProjectsFromDevices();
            }
        });
    });
}

void AgentProjectFeed::unsubscribe()
{
    for (QMetaObject::Connection *c : {&_projectSub, &_dataSyncSub, &_deviceSub}) {
        QObject::disconnect(*c);
        *c = {};
    }
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

void AgentProjectFeed::_debouncedRefresh()
{
    _timers.cancel(_refreshTimer);
    _refreshTimer = _timers.startSingleShot(kRefreshDebounceMs, [self = QPointer(this)] {
        if (self) {
            self->_refreshTimer = 0;
            Q_EMIT self->reloadRequested();
        }
    });
}

QCoro::Task<void> AgentProjectFeed::syncProjectsFromDevices()
{
    if (!connected())
        co_return;
    try {
        // The pull's data-sync event asks for the reload through the debounce.
        co_await agentClient()->syncProjectsFromDevices();
    } catch (const std::exception &e) {
        base::printLine(kSyncFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> AgentProjectFeed::broadcastProjectToAllDevices(QString uuid)
{
    if (!connected())
        co_return;
    try {
        co_await agentClient()->broadcastProjectToAllDevices(std::move(uuid));
    } catch (const std::exception &e) {
        base::printLine(kBroadcastFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> AgentProjectFeed::deleteProjectWithSync(QString uuid)
{
    agent::DeviceClient *client = agentClient();
    if (!client)
        throw base::Error(QStringLiteral("设备服务未就绪"));
    co_await client->deleteProjectWithSync(std::move(uuid));
}

} // namespace tavrio
