#include "app/service/project/project_service.h"

#include "app/service/project/project_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

ProjectService::~ProjectService() = default;

ProjectService &ProjectService::forSpace(const std::optional<QString> &spaceId)
{
    return ProjectServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
