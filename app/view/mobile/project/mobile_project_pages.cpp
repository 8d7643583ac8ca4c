/*
 * Ties page names to factories in the page registry, so that a route can build the project pages
 * by name. Each factory creates a fresh controller, hands it to a fresh page and returns the page
 * as a plain widget. Only the configuration and detail factories read the route's inputs; the list
 * and create factories ignore what they are given.
 */
#include "app/view/mobile/project/mobile_project_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/employee/detail/project_config/mobile_project_config_page.h"
#include "app/view/mobile/project/mobile_project_create_page.h"
#include "app/view/mobile/project/mobile_project_detail_page.h"
#include "app/view/mobile/project/mobile_project_list_page.h"

namespace tavrio {

void registerMobileProjectPages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(
        QStringLiteral("MobileProjectConfigPage"),
        [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
            // A missing input reads as an empty string, which becomes "no project" rather than a
            // project with an empty id. The key differs from the detail page's "projectUuid", so a
            // route has to use the one its page reads.
            const QString uuid = in.inputs.value(QStringLiteral("currentProjectUuid")).toString();
            return new MobileProjectConfigPage(
                new MobileProjectConfigController(uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid)));
        });
    PageRegistry::registerPage(QStringLiteral("MobileProjectListPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileProjectListPage(new MobileProjectListController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileProjectDetailPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // Here a missing "projectUuid" is passed on as an empty string;
                                   // unlike the configuration page's controller, this one gets no
                                   // separate "none" value.
                                   return new MobileProjectDetailPage(new MobileProjectDetailController(
                                       in.inputs.value(QStringLiteral("projectUuid")).toString()));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileProjectCreatePage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileProjectCreatePage(new MobileProjectCreateController);
                               });
}

} // namespace tavrio
