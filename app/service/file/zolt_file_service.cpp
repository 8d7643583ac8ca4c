/*
 * Hands callers the service instance of a space, after a lookup check, taking the current space
 * when no id is given.
 */
#include "app/service/file/zolt_file_service.h"
#include "base/app_context.h"

#include "app/service/file/zolt_file_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

ZoltFileService::~ZoltFileService() = default;

ZoltFileService &ZoltFileService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("ZoltFileService");
    // The current space id is read even when one is passed, since value_or evaluates its argument
    // first.
    return ZoltFileServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
