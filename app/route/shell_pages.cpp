#include "app/route/shell_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/route/placeholder_page.h"
#include "app/route/task_route_controller.h"

#include <QPointer>
#include <QTimer>

namespace tavrio {

void registerShellPages()
{
    PageRegistry::registerPage(QStringLiteral("TaskPage"),
                               [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
        bool hadCached = false;
        TaskRouteController *controller = TaskRouteController::forVisit(state, &Routes::webRouter(), &hadCached);
        auto *page = new PlaceholderPage(state, inputs, entry);
        page->setProperty("taskController", QVariant::fromValue(static_cast<QObject *>(controller)));
        if (hadCached) {
            QPointer<TaskRouteController> guard(controller);
            QTimer::singleShot(0, page, [guard] {
                if (guard)
                    guard->refresh();
            });
        }
        // The list's view makes its controller the cached one when it starts.
        if (TaskRouteController::cached() != controller)
            TaskRouteController::setCached(controller);
        return page;
    });
}

} // namespace tavrio
