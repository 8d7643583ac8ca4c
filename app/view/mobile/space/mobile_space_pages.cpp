/*
 * Registers the mobile space pages and the LAN page with the page registry, each as a name and a
 * factory that returns a new view around a new controller. The detail, key and server pages take
 * their space from the route's "uuid" input through uuidOf(). The list and LAN pages ignore their
 * inputs. The factories capture nothing, so no state passes from one visit to the next by way of
 * them.
 */
#include "app/view/mobile/space/mobile_space_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/lan/mobile_lan_settings_page.h"
#include "app/view/mobile/space/detail/mobile_space_detail_view.h"
#include "app/view/mobile/space/key/mobile_space_key_detail_view.h"
#include "app/view/mobile/space/list/mobile_space_list_view.h"
#include "app/view/mobile/space/server/mobile_space_server_config_view.h"

namespace tavrio {

namespace {

// Folds a missing and an empty "uuid" into nullopt, so the controllers get one form for "no space
// given". For example, an input of "abc" yields "abc", while "" yields nullopt.
std::optional<QString> uuidOf(const RouteInputs &in)
{
    const QString uuid = in.inputs.value(QStringLiteral("uuid")).toString();
    return uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid);
}

} // namespace

void registerMobileSpacePages()
{
    // No updater: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileSpaceListView"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileSpaceListView(new MobileSpaceListController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileSpaceDetailView"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileSpaceDetailView(new MobileSpaceDetailController(uuidOf(in)));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileSpaceKeyDetailView"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileSpaceKeyDetailView(new MobileSpaceKeyDetailController(uuidOf(in)));
                               });
    // Without a uuid this page still opens: its controller then skips the query and has no
    // configuration to offer.
    PageRegistry::registerPage(QStringLiteral("MobileSpaceServerConfigView"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileSpaceServerConfigView(
                                       new MobileSpaceServerConfigController(uuidOf(in)));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileLanSettingsPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileLanSettingsPage(new MobileLanSettingsController);
                               });
}

} // namespace tavrio
