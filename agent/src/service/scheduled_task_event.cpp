/*
 * Turns a scheduled task event and its type into text.
 */
#include "agent/src/service/scheduled_task_event.h"

namespace agent {

QString scheduledTaskEventTypeName(ScheduledTaskEventType type)
{
    switch (type) {
    case ScheduledTaskEventType::created: return QStringLiteral("created");
    case ScheduledTaskEventType::executed: return QStringLiteral("executed");
    case ScheduledTaskEventType::disabled: return QStringLiteral("disabled");
    case ScheduledTaskEventType::deleted: return QStringLiteral("deleted");
    }
    // Reached only by a value outside the four enumerators; without it such a value would run off
    // the end of the function.
    return QStringLiteral("created");
}

QString ScheduledTaskEvent::toString() const
{
    QString text = QStringLiteral("ScheduledTaskEvent(") + scheduledTaskEventTypeName(type) + QStringLiteral(", taskId: ") + taskId;
    // With an employee the text reads "ScheduledTaskEvent(created, taskId: t1, employeeId: e1)";
    // without one that part is left out.
    if (employeeId)
        text += QStringLiteral(", employeeId: ") + *employeeId;
    return text + QStringLiteral(")");
}

} // namespace agent
