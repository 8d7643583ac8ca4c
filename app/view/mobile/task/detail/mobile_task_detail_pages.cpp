/*
 * Registers a factory that builds a new controller and page for each request.
 */
#include "app/view/mobile/task/detail/mobile_task_detail_pages.h"

#include "app/route/page_registry.h"
#include "app/view/mobile/task/detail/mobile_task_detail_page.h"

namespace tavrio {

void registerMobileTaskDetailPages()
{
    PageRegistry::registerPage(QStringLiteral("MobileTaskDetailPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // Without a taskId in the inputs, toString() yields an empty
                                   // string and the page is still built.
                                   return new MobileTaskDetailPage(
                                       new TaskDetailController(in.inputs.value(QStringLiteral("taskId")).toString()));
                               });
}

} // namespace tavrio
