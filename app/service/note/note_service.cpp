/*
 * Resolves a space id to that space's NoteServiceImpl behind the abstract interface; the current
 * space is used only when the id is absent, not when it is empty.
 */
#include "app/service/note/note_service.h"
#include "base/app_context.h"

#include "app/service/note/note_service_impl.h"
#include "app/utils/space_util.h"

namespace tavrio {

NoteService::~NoteService() = default;

NoteService &NoteService::forSpace(const std::optional<QString> &spaceId)
{
    base::AppContext::checkLookup("NoteService");
    return NoteServiceImpl::getInstance(spaceId ? *spaceId : SpaceUtil::getCurrentSpaceId());
}

} // namespace tavrio
