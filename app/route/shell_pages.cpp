#include "app/route/shell_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/route/placeholder_page.h"
#include "app/route/task_route_controller.h"
#include "app/view/desktop/doc/doc_workspace_pages.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_share_view.h"
#include "app/view/desktop/settings/space/pages/space_pages.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/task/task_terminal_pages.h"

#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {

// Hands the visit the task controller: the cached one, or a fresh one on
// {refresh: true}; a reused one refreshes after the next frame.
void attachTaskController(QWidget *page, const RouteState &state)
{
    bool hadCached = false;
    TaskRouteController *controller = TaskRouteController::forVisit(state, &Routes::webRouter(), &hadCached);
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
}

} // namespace

void registerShellPages()
{
    NoteDetailPage::registerPage();
    registerDocWorkspacePages();
    registerTaskTerminalPages();
    TaskDetailPage::registerPage();
    NoteShareView::registerPage();
    registerSpacePages();
    PageRegistry::registerPage(
        QStringLiteral("TaskPage"),
        [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
            auto *page = new PlaceholderPage(state, inputs, entry);
            attachTaskController(page, state);
            return page;
        },
        [](QWidget *page, const RouteState &state, const RouteInputs &inputs, const RouteEntry &) {
        if (auto *placeholder = qobject_cast<PlaceholderPage *>(page))
            placeholder->update(state, inputs);
        attachTaskController(page, state);
        });
}

} // namespace tavrio
