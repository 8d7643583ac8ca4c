#include "app/service/doc/doc_service.h"
#include "base/app_context.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

DocService::~DocService() = default;

DocService &DocService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("DocService");
    return DocServiceImpl::getInstance(spaceId.value_or(SpaceUtil::getCurrentSpaceId()));
}

} // namespace tavrio
