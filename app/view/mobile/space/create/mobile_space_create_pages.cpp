#include "app/view/mobile/space/create/mobile_space_create_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/space/create/mobile_space_create_view.h"

namespace tavrio {

void registerMobileSpaceCreatePages()
{
    // No updater: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileSpaceCreateView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileSpaceCreateView(new MobileSpaceCreateController);
                               });
}

} // namespace tavrio
