/*
 * Supplies the router's page registry with factories for the four pages reachable around the first
 * run. A factory ignores the route state, inputs and entry it is handed, so these pages look the
 * same whatever the route carries. The registered strings are lookup keys: renaming one here has
 * to be matched wherever a page is requested by that name.
 */
#include "app/view/mobile/user/welcome/mobile_welcome_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/about/mobile_about_page.h"
#include "app/view/mobile/privacy/mobile_privacy_page.h"
#include "app/view/mobile/terms/mobile_terms_page.h"
#include "app/view/mobile/user/welcome/mobile_user_welcome_view.h"

namespace tavrio {

void registerMobileWelcomePages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileUserWelcomeView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   // Neither object gets a parent here: the page is returned
                                   // parentless, and its controller is handed to nothing but the
                                   // page's constructor.
                                   return new MobileUserWelcomeView(new MobileUserWelcomeController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileAboutPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileAboutPage(new MobileAboutController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobilePrivacyPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobilePrivacyPage(new MobilePrivacyController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileTermsPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileTermsPage(new MobileTermsController);
                               });
}

} // namespace tavrio
