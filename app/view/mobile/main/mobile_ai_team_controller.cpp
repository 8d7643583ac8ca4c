#include "app/view/mobile/main/mobile_ai_team_controller.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"

namespace tavrio {

namespace {
void push(QObject *context, const char *route)
{
    GlobalRouteHistoryService::instance().push(context, NavigationHelper::createPageItem(QString::fromLatin1(route)));
}
} // namespace

void MobileAiTeamController::navigateToEmployees(QObject *context)
{
    push(context, "/mobile/ai/employee/list");
}

void MobileAiTeamController::navigateToSkills(QObject *context)
{
    push(context, "/mobile/ai/skill/list");
}

void MobileAiTeamController::navigateToProjects(QObject *context)
{
    push(context, "/mobile/project/list");
}

void MobileAiTeamController::navigateToDevices(QObject *context)
{
    push(context, "/mobile/devices");
}

} // namespace tavrio
