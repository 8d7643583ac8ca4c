#include "app/service/link/zolt_link_service.h"

#include "app/service/link/zolt_link_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

ZoltLinkService::~ZoltLinkService() = default;

ZoltLinkService &ZoltLinkService::forSpace(const std::optional<QString> &spaceId)
{
    return ZoltLinkServiceImpl::getInstance(spaceId ? *spaceId : SpaceUtil::getCurrentSpaceId());
}

} // namespace tavrio
