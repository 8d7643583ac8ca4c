/*
 * Picks the task list controller for a visit, reusing the one held in CacheUtils or making a new
 * one, then copies search text and date from the route's extra map into it.
 */
#include "app/route/task_route_controller.h"

#include "app/route/route_state.h"
#include "app/utils/cache_utils.h"

namespace tavrio {

TaskRouteController *TaskRouteController::cached()
{
    // Gives null when the slot is empty or holds an object of another type.
    return qobject_cast<TaskRouteController *>(CacheUtils::taskController());
}

void TaskRouteController::setCached(TaskRouteController *controller)
{
    CacheUtils::setTaskController(controller);
}

void TaskRouteController::clearCache()
{
    CacheUtils::clearTaskCache();
}

TaskRouteController *TaskRouteController::forVisit(const RouteState &state, QObject *owner, bool *hadCached)
{
    const QVariantMap extra = state.extraMap();
    TaskRouteController *controller = nullptr;
    if (!state.extraIsTrue(QStringLiteral("refresh")))
        controller = cached();
    if (!controller)
        controller = new TaskRouteController(owner);
    // Values that are missing or empty leave the controller's current ones in place, so a reused
    // controller keeps its earlier search.
    if (state.extra.typeId() == QMetaType::QVariantMap) {
        const QString search = extra.value(QStringLiteral("search")).toString();
        if (!search.isEmpty() && search != controller->searchText)
            controller->searchText = search;
        const QString dateText = extra.value(QStringLiteral("date")).toString();
        if (!dateText.isEmpty()) {
            // An unparsable date leaves both dates as they were.
            const QDate date = QDate::fromString(dateText.left(10), Qt::ISODate);
            // Days are compared, not texts: "2024-03-05T18:00" after "2024-03-05T09:00" is the
            // same day, so dateText keeps the 09:00 form.
            if (date.isValid() && date != controller->date) {
                controller->date = date;
                controller->dateText = dateText;
            }
        }
    }
    if (hadCached)
        *hadCached = cached() != nullptr;
    return controller;
}

} // namespace tavrio
