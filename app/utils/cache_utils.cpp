#include "app/utils/cache_utils.h"

#include "base/reset_registry.h"

namespace tavrio {

namespace {

struct Slots
{
    QPointer<QObject> task;
    QPointer<QObject> linkSet;
};

Slots &cachedControllers()
{
    static Slots instance;
    [[maybe_unused]] static const bool registered = base::registerReset(&CacheUtils::resetForTesting);
    return instance;
}

} // namespace

QObject *CacheUtils::taskController()
{
    return cachedControllers().task.data();
}

void CacheUtils::setTaskController(QObject *controller)
{
    cachedControllers().task = controller;
}

QObject *CacheUtils::linkSetController()
{
    return cachedControllers().linkSet.data();
}

void CacheUtils::setLinkSetController(QObject *controller)
{
    cachedControllers().linkSet = controller;
}

void CacheUtils::clearCache()
{
    cachedControllers() = Slots{};
}

void CacheUtils::clearTaskCache()
{
    cachedControllers().task = nullptr;
}

void CacheUtils::resetForTesting()
{
    clearCache();
}

} // namespace tavrio
