#pragma once

#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_events.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/service/change_events.h"
#include "agent/src/service/employee_manager.h"

#include <QObject>

namespace agent {

// The device's broadcast streams and its notification hub. Listeners run after
// the publishing call has returned, never inside it.
class DeviceStateHolder final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceStateHolder)

public:
    explicit DeviceStateHolder(DeviceServices services, QObject *parent = nullptr);
    ~DeviceStateHolder() override;

    // The holder of the device's context, else one kept per device id.
    static DeviceStateHolder &getInstance(const QString &deviceId);
    static void resetForTesting();

    const QString &deviceId() const { return _deviceId; }
    AgentNotificationHub &notificationHub() { return _hub; }

    void publishConnectionState(DeviceConnectionState state);
    void publishAgentEvent(const AgentEvent &event);
    void publishLanMessage(const LanMessage &message);
    void publishDeviceEvent(const DeviceEvent &event);
    void publishEmployeeOnline(const EmployeeOnlineEvent &event);
    // Only an event that changed something is published.
    void notifyDataSynced(const DataSyncEvent &event);

signals:
    void onConnectionStateChanged(agent::DeviceConnectionState state);
    void onAgentEvent(const agent::AgentEvent &event);
    void onLanMessage(const agent::LanMessage &message);
    void onDeviceEvent(const agent::DeviceEvent &event);
    void onEmployeeOnlineEvent(const agent::EmployeeOnlineEvent &event);
    void onEmployeeEvent(const agent::EmployeeChangeEvent &event);
    void onSessionEvent(const agent::SessionChangeEvent &event);
    void onSkillEvent(const agent::SkillChangeEvent &event);
    void onGlobalSkillEvent(const agent::GlobalSkillChangeEvent &event);
    void onSyncEvent(const agent::DataSyncEvent &event);

private:
    template<typename F>
    void _later(F emitter);

    QString _deviceId;
    AgentNotificationHub _hub;
};

} // namespace agent
