/*
 * Defines the value that reports a change to a scheduled task, with its text form; two events are
 * equal when type, task and employee all match.
 */
#pragma once

#include <QString>

#include <optional>

namespace agent {

enum class ScheduledTaskEventType { created, executed, disabled, deleted };

QString scheduledTaskEventTypeName(ScheduledTaskEventType type);

struct ScheduledTaskEvent
{
    ScheduledTaskEventType type;
    QString taskId;
    std::optional<QString> employeeId;

    QString toString() const;
    friend bool operator==(const ScheduledTaskEvent &, const ScheduledTaskEvent &) = default;
};

} // namespace agent
