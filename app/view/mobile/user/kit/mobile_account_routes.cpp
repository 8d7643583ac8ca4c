/*
 * Holds the navigation and toast steps shared by the account pages, built on the route history,
 * the web router and the toast widget.
 */
#include "app/view/mobile/user/kit/mobile_account_routes.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/user/account_flows.h"
#include "app/widgets/app/toast.h"

#include <QWidget>

namespace tavrio {

void MobileAccountRoutes::push(const QString &route, const QVariantMap &extra)
{
    // An empty map is passed as no extra at all, not as an empty one.
    GlobalRouteHistoryService::instance().push(
        nullptr, NavigationHelper::createPageItem(route, extra.isEmpty() ? std::nullopt : std::optional(extra)));
}

void MobileAccountRoutes::replaceStack(const QString &route)
{
    auto &history = GlobalRouteHistoryService::instance();
    // The new page goes in before the old entries are taken out, so the history is not emptied on
    // the way.
    history.push(nullptr, NavigationHelper::createPageItem(route));
    // The loop walks its own list, so removing entries from the history does not disturb it.
    const QList<PageItem> earlier = history.backList();
    for (const PageItem &item : earlier) {
        if (item.key != route)
            history.remove(item);
    }
}

void MobileAccountRoutes::closeIfShown(const QString &path)
{
    if (Routes::webRouter().currentState().path == path && GlobalRouteHistoryService::instance().canBack())
        Routes::webRouter().pop();
}

void MobileAccountRoutes::showToast(QWidget *context, const QString &message)
{
    // A null context, such as a cleared QPointer, falls back to the router's current one.
    Toast::show(context ? context : Routes::currentContext(), message);
}

void MobileAccountRoutes::showToasts(QWidget *context, const AccountOutcome &outcome)
{
    for (const QString &message : outcome.toasts)
        showToast(context, message);
}

bool MobileAccountRoutes::isShown(const QWidget *context)
{
    return context && context->isVisible();
}

} // namespace tavrio
