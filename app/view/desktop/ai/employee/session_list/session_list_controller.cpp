/*
 * Hands a replaced controller's state on through takeOver, and stores a new selection before
 * updateView so that a redraw reads the new id.
 */
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"

namespace tavrio {

void SessionListController::onReplace(const SessionListController &old)
{
    takeOver(old);
}

void SessionListController::selectSession(const QString &sessionId)
{
    selectedSessionId = sessionId;
    updateView();
}

} // namespace tavrio
