#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"

namespace tavrio {

void SessionListController::onReplace(const SessionListController &old)
{
    sessions = old.sessions;
    employees = old.employees;
    searchKeyword = old.searchKeyword;
    selectedSessionId = old.selectedSessionId;
    employeeFilter = old.employeeFilter;
    connectionState = old.connectionState;
    isLanConfigured = old.isLanConfigured;
    deletingSessionIds.clear();
    deletingSessionIds.unite(old.deletingSessionIds);
    checkLanConfigured();
    subscribeConnectionState();
}

void SessionListController::selectSession(const QString &sessionId)
{
    selectedSessionId = sessionId;
    updateView();
}

} // namespace tavrio
