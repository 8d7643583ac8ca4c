#pragma once

#include "agent/src/agent/entity/agent_message.h"

#include <QString>

#include <variant>

namespace agent {

struct AgentMessageArrivedEvent
{
    AgentMessage message;
    QString deviceId;
    QString employeeId;
};

struct AgentStatusNotifyEvent
{
    QString employeeId;
    QString status;
};

struct AgentConfirmPendingEvent
{
    QString employeeId;
};

struct AgentConfirmResolvedEvent
{
    QString employeeId;
    QString requestId;
};

struct AgentPermissionPendingEvent
{
    QString employeeId;
};

struct AgentPermissionResolvedEvent
{
    QString employeeId;
    QString requestId;
};

// A total or a per-device count of the employee; the event does not say which.
struct AgentUnreadCountChangedEvent
{
    QString employeeId;
    int unreadCount = 0;
};

struct AgentLatestMessageUpdatedEvent
{
    AgentMessage message;
    QString employeeId;
    int unreadCount = 0;
};

struct AgentLatestMessageClearedEvent
{
    QString employeeId;
};

using AgentNotificationEvent =
    std::variant<AgentMessageArrivedEvent, AgentStatusNotifyEvent, AgentConfirmPendingEvent, AgentConfirmResolvedEvent,
                 AgentPermissionPendingEvent, AgentPermissionResolvedEvent, AgentUnreadCountChangedEvent,
                 AgentLatestMessageUpdatedEvent, AgentLatestMessageClearedEvent>;

inline const QString &employeeIdOf(const AgentNotificationEvent &event)
{
    return std::visit([](const auto &e) -> const QString & { return e.employeeId; }, event);
}

} // namespace agent
