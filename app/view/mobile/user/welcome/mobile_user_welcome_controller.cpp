#include "app/view/mobile/user/welcome/mobile_user_welcome_controller.h"

#include "app/route/app_router.h"
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"

namespace tavrio {

void MobileUserWelcomeController::navigateToCreateSpace()
{
    // The router swaps this page for the wizard, so the continuation holds
    // nothing of this controller; it checks the welcome page is back on show.
    MobileSpaceCreateRoute::open(context(), [](bool created) {
        if (created && Routes::webRouter().currentState().path == QStringLiteral("/mobile/user/welcome"))
            MobileSpaceCreateRoute::goHome(nullptr);
    });
}

} // namespace tavrio
