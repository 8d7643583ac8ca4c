/*
 * Turns events of one device into Qt signals that are emitted later, from the event loop, instead
 * of inside the call that reports them. The publish methods and the change signals of the four
 * service managers, connected in the constructor, take the same way: the event is copied into a
 * small lambda, _later queues it on the holder, and the lambda emits the matching signal when it
 * runs. As everything passes through the one queue of this object, listeners get events of
 * different kinds in the order they were reported.
 */
#include "agent/src/device/impl/device_state_holder.h"

#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"

#include "base/instance_map.h"

namespace agent {

DeviceStateHolder::DeviceStateHolder(DeviceServices services, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId)
{
    // Qt needs these types in its metatype system to copy them as arguments of queued signal
    // connections.
    qRegisterMetaType<agent::DeviceConnectionState>();
    qRegisterMetaType<agent::DeviceEvent>();
    qRegisterMetaType<agent::EmployeeOnlineEvent>();
    qRegisterMetaType<agent::DataSyncEvent>();
    // The managers' own change streams are republished unchanged.
    QObject::connect(&services.employees, &EmployeeManagerImpl::employeeEvent, this,
                     [this](const EmployeeChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onEmployeeEvent(event); }); });
    QObject::connect(&services.sessions, &SessionManagerImpl::sessionEvent, this,
                     [this](const SessionChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onSessionEvent(event); }); });
    QObject::connect(&services.skills, &SkillManagerImpl::skillChanged, this,
                     [this](const SkillChangeEvent &event) { _later([event](DeviceStateHolder *h) { emit h->onSkillEvent(event); }); });
    QObject::connect(&services.globalSkills, &GlobalSkillManagerImpl::skillChanged, this,
                     [this](const GlobalSkillChangeEvent &event) {
                         _later([event](DeviceStateHolder *h) { emit h->onGlobalSkillEvent(event); });
                     });
}

DeviceStateHolder::~DeviceStateHolder() = default;

DeviceStateHolder &DeviceStateHolder::getInstance(const QString &deviceId)
{
    return base::InstanceMap<DeviceStateHolder>::get(deviceId,
                                                     [&] { return new DeviceStateHolder(DeviceServices::of(deviceId)); });
}

void DeviceStateHolder::resetForTesting()
{
    base::InstanceMap<DeviceStateHolder>::reset();
}

// Takes a callable that gets the holder and emits one signal. It must own its data, which is why
// callers capture the event by value: the reference they were given may be dead when the lambda
// runs.
template<typename F>
void DeviceStateHolder::_later(F emitter)
{
    // Having the holder as context object means that a queued emit still waiting when the holder
    // is destroyed is dropped, so the captured pointer is not used after that.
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
    // A sync round that changed nothing queues nothing, so listeners may take each onSyncEvent as
    // a reason to reload.
    if (event.hasChanges())
        _later([event](DeviceStateHolder *h) { emit h->onSyncEvent(event); });
}

} // namespace agent
