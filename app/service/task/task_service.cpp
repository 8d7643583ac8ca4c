/*
 * Maps an optional space id to the task service of that space.
 */
#include "app/service/task/task_service.h"
#include "base/app_context.h"

#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

TaskService::~TaskService() = default;

TaskService &TaskService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("TaskService");
    // value_or evaluates its argument eagerly, so the current space id is read even when one is
    // given.
    return TaskServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
