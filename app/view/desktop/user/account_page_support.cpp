/*
 * Carries out what follows an account flow: it shows the messages as toasts and moves between
 * pages on the web router.
 */
#include "app/view/desktop/user/account_page_support.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/user/account_flows.h"
#include "app/widgets/app/toast.h"

namespace tavrio {

void showAccountToasts(QWidget *context, const AccountOutcome &outcome)
{
    for (const QString &message : outcome.toasts)
        Toast::show(context, message);
}

void goToAccountRoute(const QString &path, const QVariantMap &extra)
{
    // goTo() gets an invalid QVariant for an empty map, so "no extra" and "empty extra" look the
    // same to it.
    Routes::webRouter().goTo(path, extra.isEmpty() ? QVariant() : QVariant(extra));
}

void leaveAccountPage()
{
    if (GlobalRouteHistoryService::instance().canBack())
        Routes::webRouter().pop();
    else
        Routes::webRouter().goTo(QStringLiteral("/"));
}

} // namespace tavrio
