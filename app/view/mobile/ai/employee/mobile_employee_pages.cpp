#include "app/view/mobile/ai/employee/mobile_employee_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/ai/employee/mobile_employee_create_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_list_page.h"

namespace tavrio {

void registerMobileEmployeePages()
{
    // No updaters: every visit builds a new controller and page.
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeListPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   const bool embedded = in.inputs.value(QStringLiteral("embedded")).toBool();
                                   return new MobileEmployeeListPage(new MobileEmployeeListController, embedded);
                               });
    PageRegistry::registerPage(QStringLiteral("MobileEmployeeCreatePage"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return new MobileEmployeeCreatePage(
                                       MobileEmployeeListController::fromExtra(state.extra));
                               });
}

} // namespace tavrio
