/*
 * Opens the space wizard as a routed page and keeps the opener's continuation until it closes. The
 * two ends meet in one shared slot, filled by open() and emptied by close().
 */
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "base/app_context.h"
#include "base/reset_registry.h"

namespace tavrio {

namespace {

MobileSpaceCreateRoute::Closed &pending()
{
    static MobileSpaceCreateRoute::Closed slot;
    return slot;
}

} // namespace

void MobileSpaceCreateRoute::open(QObject *context, Closed closed)
{
    // A function-local static, so the reset is registered once, on the first open, however often
    // the wizard is shown.
    [[maybe_unused]] static const bool registered = base::registerViewReset(&MobileSpaceCreateRoute::resetForTesting);
    pending() = std::move(closed);
    GlobalRouteHistoryService::instance().push(context, NavigationHelper::createPageItem(kPath));
}

void MobileSpaceCreateRoute::close(bool result)
{
    // Emptied before the call, so a continuation that opens the wizard again keeps its new entry.
    // It runs after the pop because it may check which page is current, as the welcome page's
    // does.
    Closed closed = std::exchange(pending(), {});
    // A wizard that went on elsewhere already stays where it went.
    if (Routes::webRouter().currentState().path == kPath && GlobalRouteHistoryService::instance().canBack())
        Routes::webRouter().pop();
    if (closed)
        closed(result);
}

void MobileSpaceCreateRoute::goHome(QObject *context)
{
    auto &history = GlobalRouteHistoryService::instance();
    // Copied before the push, which changes the current entry. From "/mobile/user/welcome",
    // "/mobile" is pushed first and the welcome entry removed after.
    const std::optional<PageItem> replaced = history.current();
    history.push(context, NavigationHelper::createPageItem(kHome));
    // The start page takes the current entry's place: back must not lead to it.
    if (replaced && replaced->key != kHome)
        history.remove(*replaced);
}

void MobileSpaceCreateRoute::resetForTesting()
{
    pending() = {};
}

} // namespace tavrio
