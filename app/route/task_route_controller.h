#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>

#include "app/route/route_state.h"

namespace tavrio {

// The task list's controller as the "/task" route hands it over: it survives
// visits of the list until the cache is cleared (space switch, sign-out).
class TaskRouteController final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    QString searchText;
    QDate date;
    QString dateText;
    int refreshCount = 0;

    void refresh() { ++refreshCount; }

    static TaskRouteController *cached();
    static void setCached(TaskRouteController *controller);
    static void clearCache();

    // The controller for one visit of "/task": fresh on {refresh: true},
    // else the cached one; search and date taken over from the extra map.
    // `hadCached` tells whether a refresh is due after the next frame.
    static TaskRouteController *forVisit(const RouteState &state, QObject *owner, bool *hadCached);
};

} // namespace tavrio
