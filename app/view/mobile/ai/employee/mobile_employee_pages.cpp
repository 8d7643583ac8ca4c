/*
 * Ties three page names to lambdas that build the pages from a route. Code that opens a page needs
 * only its name and the route data, not the page class. Each lambda picks the inputs or the extra
 * its page depends on and hands back a new widget.
 */
#include "app/view/mobile/ai/employee/mobile_employee_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_create_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"

namespace tavrio {

// Has to run before a page is looked up by name: the message tab falls back to a placeholder when
// it finds no builder.
void registerMobileEmployeePages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeListPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // An absent key yields an invalid variant, which reads as
                                   // false, so only a caller that sets the key gets the embedded
                                   // form.
                                   const bool embedded = in.inputs.value(QStringLiteral("embedded")).toBool();
                                   return new MobileEmployeeListPage(new MobileEmployeeListController, embedded);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeCreatePage"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   // The extra can carry the controller of a list already on show,
                                   // as the message tab's + button sends it.
                                   return new MobileEmployeeCreatePage(
                                       MobileEmployeeListController::fromExtra(state.extra));
                               });
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeDetailPage"),
                               [](const RouteState &state, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // From the chat's sheet the extra is true; a return through the
                                   // history brings it back inside the page's parameters.
                                   const bool fromChat = in.inputs.value(QStringLiteral("fromChat")).toBool()
                                                         || state.extraIsTrue(QStringLiteral("fromChat"));
                                   // An absent id reaches the controller as an empty string.
                                   return new MobileEmployeeDetailPage(new MobileEmployeeInfoController(
                                       in.inputs.value(QStringLiteral("employeeId")).toString(), fromChat));
                               });
}

} // namespace tavrio
