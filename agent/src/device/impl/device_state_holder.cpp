#include "agent/src/device/impl/device_state_holder.h"

#include "agent/src/device/app_context.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"

#include <map>
#include <memory>

namespace agent {

namespace {

std::map<QString, std::unique_ptr<DeviceStateHolder>> &instances()
{
    static std::map<QString, std::unique_ptr<DeviceStateHolder>> map;
    return map;
}

} // namespace

DeviceStateHolder::DeviceStateHolder(QString deviceId, QObject *parent) : QObject(parent), _deviceId(std::move(deviceId))
{
    qRegisterMetaType<agent::DeviceConnectionState>();
    qRegisterMetaType<agent::DeviceEvent>();
    qRegisterMetaType<agent::EmployeeOnlineEvent>();
    qRegisterMetaType<agent::DataSyncEvent>();
    // The managers' own change streams are republished unchanged.
    QObject::connect(&EmployeeManagerImpl::getInstance(_deviceId), &EmployeeManagerImpl::employeeEvent, this,
                     [this](const EmployeeChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onEmployeeEvent(event); }); });
    QObject::connect(&SessionManagerImpl::getInstance(_deviceId), &SessionManagerImpl::sessionEvent, this,
                     [this](const SessionChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onSessionEvent(event); }); });
    QObject::connect(&SkillManagerImpl::getInstance(_deviceId), &SkillManagerImpl::skillChanged, this,
                     [this](const SkillChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onSkillEvent(event); }); });
    QObject::connect(&GlobalSkillManagerImpl::getInstance(_deviceId), &GlobalSkillManagerImpl::skillChanged, this,
                     [this](const GlobalSkillChangeEvent &event) {
                         _later([event](DeviceStateHolder *h) { emit h->onGlobalSkillEvent(event); });
                     });
}

DeviceStateHolder::~DeviceStateHolder() = default;

DeviceStateHolder &DeviceStateHolder::getInstance(const QString &deviceId)
{
    if (AppContext *context = AppContext::get(deviceId))
        return context->stateHolder();
    auto &holder = instances()[deviceId];
    if (!holder)
        holder = std::make_unique<DeviceStateHolder>(deviceId);
    return *holder;
}

void DeviceStateHolder::resetForTesting()
{
    instances().clear();
}

template<typename F>
void DeviceStateHolder::_later(F emitter)
{
    QMetaObject::invokeMethod(this, [this, emitter = std::move(emitter)] { emitter(this); }, Qt::QueuedConnection);
}

void DeviceStateHolder::publishConnectionState(DeviceConnectionState state)
{
    _later([state](DeviceStateHolder *h) { emit h->onConnectionStateChanged(state); });
}

void DeviceStateHolder::publishAgentEvent(const AgentEvent &event)
{
    _later([event](DeviceStateHolder *h) { emit h->onAgentEvent(event); });
}

void DeviceStateHolder::publishLanMessage(const LanMessage &message)
{
    _later([message](DeviceStateHolder *h) { emit h->onLanMessage(message); });
}

void DeviceStateHolder::publishDeviceEvent(const DeviceEvent &event)
{
    _later([event](DeviceStateHolder *h) { emit h->onDeviceEvent(event); });
}

void DeviceStateHolder::publishEmployeeOnline(const EmployeeOnlineEvent &event)
{
    _later([event](DeviceStateHolder *h) { emit h->onEmployeeOnlineEvent(event); });
}

void DeviceStateHolder::notifyDataSynced(const DataSyncEvent &event)
{
    if (event.hasChanges())
        _later([event](DeviceStateHolder *h) { emit h->onSyncEvent(event); });
}

} // namespace agent
