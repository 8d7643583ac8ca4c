/*
 * Hands the page registry a builder for each mobile shell page after the main pages have
 * registered theirs. Each builder below ignores the route arguments and pairs a new page with a
 * new controller.
 */
#include "app/view/mobile/main/mobile_shell_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/main/mobile_ai_team_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/settings/mobile_settings_page.h"

namespace tavrio {

void registerMobileShellPages()
{
    registerMobileMainPages();
    PageRegistry::registerPage(
        QStringLiteral("MobileSettingsPage"),
        [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
            return new MobileSettingsPage(new MobileSettingsController);
        },
        // A repeated visit keeps the page; it shows the stored values already.
        [](QWidget *, const RouteState &, const RouteInputs &, const RouteEntry &) {});
    // Unlike settings, this registration passes no callback for a repeated visit, so what happens
    // then is up to registerPage.
    PageRegistry::registerPage(QStringLiteral("MobileAiTeamPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileAiTeamPage(new MobileAiTeamController);
                               });
}

} // namespace tavrio
