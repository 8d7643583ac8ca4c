#include "app/view/mobile/devices/mobile_device_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.h"
#include "app/view/mobile/devices/mobile_device_list_page.h"

namespace tavrio {

void registerMobileDevicePages()
{
    // No updater: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileDeviceListPage"),
                               [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileDeviceListPage(new MobileDeviceListController);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileRemoteFileExplorerPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   return new MobileRemoteFileExplorerPage(new RemoteFileExplorerController(
                                       in.inputs.value(QStringLiteral("deviceName")).toString(),
                                       in.inputs.value(QStringLiteral("deviceId")).toString()));
                               });
}

} // namespace tavrio
