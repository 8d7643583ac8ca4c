#include "app/service/ai/global_skill_library_sync.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/sync/sync_timers.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

namespace tavrio {

GlobalSkillLibrarySync::GlobalSkillLibrarySync(AIDeviceClient *client, SyncTimers *timers, std::function<void()> reload,
                                               QObject *parent)
    : QObject(parent), _client(client), _hasInjectedClient(client != nullptr),
      _timers(timers ? *timers : SyncTimers::current()), _reload(std::move(reload))
{
}

GlobalSkillLibrarySync::~GlobalSkillLibrarySync()
{
    stop();
}

AIDeviceClient *GlobalSkillLibrarySync::device() const
{
    return _hasInjectedClient ? _client.data() : AIDeviceClient::forCurrentSpace();
}

agent::DeviceClient *GlobalSkillLibrarySync::agentClient() const
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(device());
    return adapter ? &adapter->client() : nullptr;
}

bool GlobalSkillLibrarySync::connected() const
{
    AIDeviceClient *d = device();
    return d && d->connectionState() == AIDeviceClient::ConnectionState::connected && agentClient();
}

agent::GlobalSkillManagerImpl &GlobalSkillLibrarySync::library() const
{
    AIDeviceClient *d = device();
    if (!d)
        throw base::Error(kDeviceMissing);
    return agent::GlobalSkillManagerImpl::getInstance(d->deviceId());
}

bool GlobalSkillLibrarySync::subscribeSkillChanges()
{
    if (_skillSub)
        return true;
    // Records a pull stores go through the same library, so its change events
    // cover this device's changes and synchronised ones alike.
    try {
        _skillSub = connect(&library(), &agent::GlobalSkillManagerImpl::skillChanged, this,
                            [this] { _debouncedRefresh(); });
        return true;
    } catch (const std::exception &e) {
        base::printLine(kManagerFailedPrefix + base::errorMessage(e));
        return false;
    }
}

void GlobalSkillLibrarySync::subscribeDeviceEvents()
{
    AIDeviceClient *d = device();
    if (!d || _deviceSub)
        return;
    _deviceSub = connect(d, &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type != AIDeviceClient::DeviceEventType::online)
            return;
        _timers.cancel(_deviceTimer);
        _deviceTimer = _timers.startSingleShot(kDeviceSyncDelayMs, [self = QPointer(this)] {
            if (self) {
                self->_deviceTimer = 0;
                self->syncSkillsFromDevices();
            }
        });
    });
}

void GlobalSkillLibrarySync::stop()
{
    for (QMetaObject::Connection *c : {&_skillSub, &_deviceSub})
        QObject::disconnect(*c);
    _skillSub = _deviceSub = {};
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

void GlobalSkillLibrarySync::_debouncedRefresh()
{
    _timers.cancel(_refreshTimer);
    _refreshTimer = _timers.startSingleShot(kRefreshDebounceMs, [self = QPointer(this)] {
        if (self) {
            self->_refreshTimer = 0;
            if (self->_reload)
                self->_reload();
        }
    });
}

QCoro::Task<void> GlobalSkillLibrarySync::syncSkillsFromDevices()
{
    if (!connected())
        co_return;
    try {
        // What the pull stores raises change events, which reload through the debounce.
        co_await agentClient()->syncSkillsFromDevices();
    } catch (const std::exception &e) {
        base::printLine(kSyncFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> GlobalSkillLibrarySync::broadcastSkillsToAllDevices()
{
    if (!connected())
        co_return;
    try {
        co_await agentClient()->broadcastGlobalSkillsToAllDevices();
    } catch (const std::exception &e) {
        base::printLine(kBroadcastFailedPrefix + base::errorMessage(e));
    }
}

} // namespace tavrio
