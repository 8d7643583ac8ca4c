/*
 * Maps two page names to factories that build the page widget on request, handing each page its
 * controller and giving the create page its way to close.
 */
#include "app/view/desktop/settings/space/pages/space_pages.h"

#include "app/route/page_registry.h"
#include "app/view/desktop/settings/space/pages/desktop_space_create_view.h"
#include "app/view/desktop/settings/space/pages/desktop_user_welcome_view.h"
#include "app/view/desktop/settings/space/pages/space_create_route.h"

namespace tavrio {

void registerSpacePages()
{
    // Both pages are built afresh on every visit, each over a new controller.
    PageRegistry::registerPage(QStringLiteral("DesktopUserWelcomeView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new DesktopUserWelcomeView(new DesktopUserWelcomeController);
                               });
    PageRegistry::registerPage(QStringLiteral("DesktopSpaceCreateView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   auto *controller = new DesktopSpaceCreateController;
                                   // Set before the view is built, so the view starts with a
                                   // controller that can already close the page; the bool goes on
                                   // to SpaceCreateRoute::close() unchanged.
                                   controller->setCloser([](bool result) { SpaceCreateRoute::close(result); });
                                   return new DesktopSpaceCreateView(controller);
                               });
}

} // namespace tavrio
