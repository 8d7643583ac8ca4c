#pragma once

#include "agent/src/entity/lan_device_info.h"

#include <QMetaType>
#include <QSet>
#include <QString>

namespace agent {

// The application maps the position to its status texts.
enum class DeviceConnectionState { disconnected, connecting, connected, reconnecting };

enum class DeviceEventType { online, offline, infoChanged };

struct DeviceEvent
{
    DeviceEventType type = DeviceEventType::online;
    LanDeviceInfo device;
    qint64 timestamp = 0;
};

struct EmployeeOnlineEvent
{
    QString employeeId;
    bool isOnline = false;
};

// Ids a pull from other devices changed; a session is keyed by its employee's id.
struct DataSyncEvent
{
    QSet<QString> employeeIds;
    QSet<QString> sessionIds;
    QSet<QString> projectIds;

    bool hasChanges() const { return !employeeIds.isEmpty() || !sessionIds.isEmpty() || !projectIds.isEmpty(); }
};

} // namespace agent

Q_DECLARE_METATYPE(agent::DeviceConnectionState)
Q_DECLARE_METATYPE(agent::DeviceEvent)
Q_DECLARE_METATYPE(agent::EmployeeOnlineEvent)
Q_DECLARE_METATYPE(agent::DataSyncEvent)
