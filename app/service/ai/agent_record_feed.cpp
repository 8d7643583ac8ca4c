/*
 * Turns device client signals and refresh requests into delayed or direct calls of refreshDue and
 * pullDue. The watch methods connect at most once until stopWatching resets the connections and
 * timers.
 */
#include "app/service/ai/agent_record_feed.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/sync/sync_timers.h"

namespace tavrio {

AgentRecordFeed::AgentRecordFeed(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _hasInjectedClient(client != nullptr),
      _timers(timers ? *timers : SyncTimers::current())
{
}

AgentRecordFeed::~AgentRecordFeed()
{
    stopWatching();
}

AIDeviceClient *AgentRecordFeed::device() const
{
    // Once a client was passed in, the feed never falls back to the current space's client, even
    // if _client is null by now.
    return _hasInjectedClient ? _client.data() : AIDeviceClient::forCurrentSpace();
}

agent::DeviceClient *AgentRecordFeed::agentClient() const
{
    // The cast gives null for a missing device or one that is not an adapter, so callers must
    // check the result.
    auto *adapter = qobject_cast<DeviceClientAdapter *>(device());
    return adapter ? &adapter->client() : nullptr;
}

bool AgentRecordFeed::connected() const
{
    AIDeviceClient *d = device();
    return d && d->connectionState() == AIDeviceClient::ConnectionState::connected && agentClient();
}

bool AgentRecordFeed::deviceStarting() const
{
    AIDeviceClient *d = device();
    return d && d->isStarting();
}

void AgentRecordFeed::watchDeviceStart()
{
    AIDeviceClient *d = device();
    if (!d || _startSub)
        return;
    _startSub = connect(d, &AIDeviceClient::initialized, this, [this] { refreshDue(); });
}

void AgentRecordFeed::debouncedRefresh()
{
    // Each call restarts the wait: three calls in quick succession lead to one refreshDue,
    // kRefreshDebounceMs after the last.
    _timers.cancel(_refreshTimer);
    _refreshTimer = _timers.startSingleShot(kRefreshDebounceMs, [self = QPointer(this)] {
        if (self) {
            // Cleared before refreshDue, so that a timer started from within that call keeps its
            // id.
            self->_refreshTimer = 0;
            self->refreshDue();
        }
    });
}

void AgentRecordFeed::watchDevicesComingOnline()
{
    AIDeviceClient *d = device();
    if (!d || _deviceSub)
        return;
    _deviceSub = connect(d, &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type != AIDeviceClient::DeviceEventType::online)
            return;
        // All devices share this timer, so several coming online together cause one pullDue.
        _timers.cancel(_deviceTimer);
        _deviceTimer = _timers.startSingleShot(kDeviceSyncDelayMs, [self = QPointer(this)] {
            if (self) {
                self->_deviceTimer = 0;
                self->pullDue();
            }
        });
    });
}

void AgentRecordFeed::stopWatching()
{
    QObject::disconnect(_deviceSub);
    QObject::disconnect(_startSub);
    // Empty handles let the watch methods connect again.
    _deviceSub = _startSub = {};
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

} // namespace tavrio
