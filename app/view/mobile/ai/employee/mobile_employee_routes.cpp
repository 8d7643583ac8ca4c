/*
 * Moves between pages by way of the global route history and the web router, holding no state of
 * its own.
 */
#include "app/view/mobile/ai/employee/mobile_employee_routes.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"

namespace tavrio {

void MobileEmployeeRoutes::push(const QString &location, const QVariantMap &extra)
{
    // An empty map is turned into no extra at all.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(location, extra.isEmpty() ? std::nullopt : std::optional(extra)));
}

void MobileEmployeeRoutes::pop()
{
    Routes::webRouter().pop();
}

void MobileEmployeeRoutes::openChat(const QString &sessionId, const QString &employeeId, Close close)
{
    auto &history = GlobalRouteHistoryService::instance();
    // Taken before the push, since afterwards the current entry would be the chat itself and the
    // wrong page would be removed.
    const std::optional<PageItem> shown = history.current();
    push(mobile_employee_texts::chatRoute + sessionId, {{QStringLiteral("employeeId"), employeeId}});
    if (close == Close::top && shown) {
        history.remove(*shown);
    } else if (close == Close::toRoot) {
        // A copy, so removals do not shift the indexes; of three entries, 1 and 2 go and 0 stays.
        const QList<PageItem> earlier = history.backList();
        for (int i = 1; i < earlier.size(); ++i)
            history.remove(earlier[i]);
    }
}

} // namespace tavrio
