/*
 * Hands out the TagServiceImpl of a space; the current space is looked up only when no id is
 * given, and an empty id counts as given.
 */
#include "app/service/tag/tag_service.h"
#include "base/app_context.h"

#include "app/service/tag/tag_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

TagService::~TagService() = default;

TagService &TagService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("TagService");
    return TagServiceImpl::getInstance(spaceId ? *spaceId : SpaceUtil::getCurrentSpaceId());
}

} // namespace tavrio
