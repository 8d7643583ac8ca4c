#include "app/view/mobile/theme/mobile_theme_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/settings/mobile_settings_controller.h"
#include "app/view/mobile/theme/mobile_theme_page.h"
#include "app/view/mobile/theme/mobile_theme_sheet.h"

namespace tavrio {

void registerMobileThemePages()
{
    // The settings page's 配色主题 opens the sheet; the page stays a route of its own.
    installMobileThemeSheetOpener();
    // No updater: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileThemePage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileThemePage(new MobileThemeController);
                               });
}

void installMobileThemeSheetOpener()
{
    MobileSettingsController::setThemeSheetOpener(
        [](QWidget *context, std::function<void()> onChanged, bool sizes) -> QCoro::Task<void> {
            return showMobileThemeSheet(context, std::move(onChanged),
                                        sizes ? MobileThemeSheet::Opening::size : MobileThemeSheet::Opening::colours);
        });
}

} // namespace tavrio
