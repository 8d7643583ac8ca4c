/*
 * Hands the old controller's state to its replacement through the base class's takeOver().
 */
#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"

namespace tavrio::mobile {

void SessionListController::onReplace(const SessionListController &old)
{
    takeOver(old);
}

} // namespace tavrio::mobile
