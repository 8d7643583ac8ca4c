#include "app/service/link/zolt_link_service.h"
#include "base/app_context.h"

#include "app/service/link/zolt_link_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

ZoltLinkService::~ZoltLinkService() = default;

ZoltLinkService &ZoltLinkService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("ZoltLinkService");
    return ZoltLinkServiceImpl::getInstance(spaceId ? *spaceId : SpaceUtil::getCurrentSpaceId());
}

} // namespace tavrio
