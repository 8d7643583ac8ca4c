/*
 * Checks the lookup with AppContext, then hands out the implementation that serves the wanted
 * space.
 */
#include "app/service/project/project_service.h"
#include "base/app_context.h"

#include "app/service/project/project_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

ProjectService::~ProjectService() = default;

ProjectService &ProjectService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("ProjectService");
    // The argument of value_or is evaluated first, so the current space is looked up even when an
    // id is given.
    return ProjectServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
