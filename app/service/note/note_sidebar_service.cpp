#include "app/service/note/note_sidebar_service.h"

#include "app/service/note/note_sidebar_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

NoteSidebarService::~NoteSidebarService() = default;

NoteSidebarService &NoteSidebarService::forCurrentSpace()
{
    return NoteSidebarServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
}

} // namespace tavrio
