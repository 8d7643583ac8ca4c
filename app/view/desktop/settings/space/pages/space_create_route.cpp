/*
 * Opens the create-space page and runs the caller's continuation when it closes. The continuation
 * waits in one static slot, so a second open() replaces one still pending. Without any, close()
 * goes back in the history or, failing that, to the start page.
 */
#include "app/view/desktop/settings/space/pages/space_create_route.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "base/app_context.h"
#include "base/reset_registry.h"

namespace tavrio {

namespace {

SpaceCreateRoute::Closed &pending()
{
    static SpaceCreateRoute::Closed slot;
    return slot;
}

} // namespace

void SpaceCreateRoute::open(QObject *context, Closed closed)
{
    [[maybe_unused]] static const bool registered = base::registerViewReset(&SpaceCreateRoute::resetForTesting);
    pending() = std::move(closed);
    GlobalRouteHistoryService::instance().push(context, NavigationHelper::createPageItem(kPath));
}

void SpaceCreateRoute::close(bool result)
{
    // Emptied before the call, so it runs once, and a continuation that opens the page again keeps
    // its new entry.
    Closed closed = std::exchange(pending(), {});
    if (closed) {
        closed(result);
        return;
    }
    if (GlobalRouteHistoryService::instance().canBack())
        Routes::webRouter().pop();
    else
        goHome(nullptr);
}

void SpaceCreateRoute::goHome(QObject *context)
{
    GlobalRouteHistoryService::instance().push(context, NavigationHelper::createPageItem(QStringLiteral("/")));
}

void SpaceCreateRoute::resetForTesting()
{
    pending() = {};
}

} // namespace tavrio
