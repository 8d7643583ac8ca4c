/*
 * Turns changes in the project store and sync events that name projects into debounced reload
 * requests, and wraps the pull, broadcast and delete calls to the device client. subscribe
 * connects both sources and starts the device watching; unsubscribe undoes it. Pull and broadcast
 * swallow their errors after printing them, while delete lets them through.
 */
#include "app/service/project/agent_project_feed.h"

#include "app/service/ai/ai_device_client.h"
#include "app/utils/space_util.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/service/project_manager.h"

namespace tavrio {

AgentProjectFeed::AgentProjectFeed(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : AgentRecordFeed(client, timers, parent)
{
}

// Done here because the two connection handles belong to this class and are gone once the base
// destructor runs.
AgentProjectFeed::~AgentProjectFeed()
{
    unsubscribe();
}

agent::ProjectManagerImpl &AgentProjectFeed::projectManager() const
{
    AIDeviceClient *client = device();
    if (!client)
        throw base::Error(QStringLiteral("设备未就绪"));
    return agent::ProjectManagerImpl::getInstance(client->deviceId());
}

std::optional<QString> AgentProjectFeed::currentSpaceId()
{
    const QString id = SpaceUtil::getCurrentSpaceId();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

// Without a device it returns silently and _projectSub stays empty, so a later call can still
// subscribe.
void AgentProjectFeed::subscribe()
{
    AIDeviceClient *client = device();
    if (!client || isSubscribed())
        return;
    _projectSub = connect(&agent::ProjectManagerImpl::getInstance(client->deviceId()),
                          &agent::ProjectManagerImpl::projectChanged, this, [this] { debouncedRefresh(); });
    _dataSyncSub = connect(&agent::DeviceStateHolder::getInstance(client->deviceId()),
                           &agent::DeviceStateHolder::onSyncEvent, this, [this](const agent::DataSyncEvent &e) {
                               if (!e.projectIds.isEmpty())
                                   debouncedRefresh();
                           });
    watchDeviceStart();
    watchDevicesComingOnline();
}

void AgentProjectFeed::unsubscribe()
{
    for (QMetaObject::Connection *c : {&_projectSub, &_dataSyncSub}) {
        QObject::disconnect(*c);
        *c = {};
    }
    stopWatching();
}

void AgentProjectFeed::refreshDue()
{
    Q_EMIT reloadRequested();
}

// Nobody awaits this task: it starts running at the call, and it catches its own exceptions since
// no caller would see them.
void AgentProjectFeed::pullDue()
{
    syncProjectsFromDevices();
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

// Asks only for a client, not for connected(), and throws where the pull and the broadcast would
// quietly return.
QCoro::Task<void> AgentProjectFeed::deleteProjectWithSync(QString uuid)
{
    agent::DeviceClient *client = agentClient();
    if (!client)
        throw base::Error(QStringLiteral("设备服务未就绪"));
    co_await client->deleteProjectWithSync(std::move(uuid));
}

} // namespace tavrio
