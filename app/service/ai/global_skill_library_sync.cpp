#include "app/service/ai/global_skill_library_sync.h"

#include "app/service/ai/ai_device_client.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

namespace tavrio {

GlobalSkillLibrarySync::GlobalSkillLibrarySync(AIDeviceClient *client, SyncTimers *timers, std::function<void()> reload,
                                               QObject *parent)
    : AgentRecordFeed(client, timers, parent), _reload(std::move(reload))
{
}

GlobalSkillLibrarySync::~GlobalSkillLibrarySync()
{
    stop();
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
                            [this] { debouncedRefresh(); });
        return true;
    } catch (const std::exception &e) {
        base::printLine(kManagerFailedPrefix + base::errorMessage(e));
        return false;
    }
}

void GlobalSkillLibrarySync::subscribeDeviceEvents()
{
    watchDeviceStart();
    watchDevicesComingOnline();
}

void GlobalSkillLibrarySync::stop()
{
    QObject::disconnect(_skillSub);
    _skillSub = {};
    stopWatching();
}

void GlobalSkillLibrarySync::refreshDue()
{
    if (_reload)
        _reload();
}

void GlobalSkillLibrarySync::pullDue()
{
    syncSkillsFromDevices();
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
