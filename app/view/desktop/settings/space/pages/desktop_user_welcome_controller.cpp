#include "app/view/desktop/settings/space/pages/desktop_user_welcome_controller.h"

#include "app/view/desktop/settings/space/pages/space_create_route.h"

namespace tavrio {

void DesktopUserWelcomeController::navigateToCreateSpace()
{
    // The router replaces this page with the create page, so the continuation
    // holds nothing of this controller.
    SpaceCreateRoute::open(context(), [](bool created) {
        if (created)
            SpaceCreateRoute::goHome(nullptr);
    });
}

} // namespace tavrio
