/*
 * Hooks the mobile search page into the page registry with two callbacks, one that builds it and
 * one that feeds a repeated visit into the existing page, and gives the settings controller its
 * way to open the log viewer.
 */
#include "app/view/mobile/search/mobile_search_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "app/view/mobile/settings/logs/mobile_logs_view.h"
#include "app/view/mobile/settings/mobile_settings_controller.h"

namespace tavrio {

void registerMobileSearchPages()
{
    PageRegistry::registerPage(
        QStringLiteral("MobileSearchPage"),
        [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
            return new MobileSearchPage(new MobileSearchController(inputs.inputs));
        },
        // A repeated visit keeps the page and its keyword; the new type and filters search again.
        [](QWidget *page, const RouteState &, const RouteInputs &inputs, const RouteEntry &) {
        if (auto *search = qobject_cast<MobileSearchPage *>(page)) {
            // The inputs go in first, so that the search started next runs with them.
            search->controller()->applyInputs(inputs.inputs);
            search->controller()->performSearch();
        }
        });
    MobileSettingsController::setLogsOpener([](QWidget *context) { MobileLogsView::open(context); });
}

} // namespace tavrio
