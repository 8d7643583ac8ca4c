#pragma once

#include <QObject>
#include <QPointer>

namespace tavrio {

// The two page controllers that outlive their page, so that tab, scroll and
// filter state survive navigation. The slots do not own the controllers and
// empty themselves when one is destroyed.
class CacheUtils final
{
public:
    static QObject *taskController();
    static void setTaskController(QObject *controller);
    static QObject *linkSetController();
    static void setLinkSetController(QObject *controller);

    // Empties both slots; run on every sign-out.
    static void clearCache();
    // A space switch: the task list belongs to the space that was current.
    static void clearTaskCache();

    static void resetForTesting();
};

} // namespace tavrio
