/*
 * Connects page names and navigation hooks to the functions that build the task statistics and
 * terminal pages. registerTaskTerminalPages() stores callbacks; a page and its frame come into
 * being when its callback is called with a route. The statistics page gets a hand-built frame with
 * a leading crumb, the terminal and list pages share framedPage(), and the full-screen view gets
 * no frame. The terminal list can also show as a pinned view, which toggleTerminalList() opens and
 * closes.
 */
#include "app/view/desktop/task/task_terminal_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/task/statistic/task_statistic_page.h"
#include "app/view/desktop/task/tree/task_node_list_popup.h"
#include "app/view/desktop/terminal/full_screen/terminal_full_screen_view.h"
#include "app/view/desktop/terminal/list/terminal_list_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"

#include <QCoreApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A page holding the frame around `content`, as every page of the router does.
QWidget *framedPage(QWidget *content, const QString &path, const QString &title)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PlaceholderPage::framed(content, path, title, page));
    return page;
}

// The statistics page in its frame; its trail leads back to the task list
// through the "任务" crumb.
QWidget *statisticPage(const RouteState &state)
{
    static const QString kTaskCrumb = QStringLiteral("任务");
    auto *content = new TaskStatisticPage(new TaskStatisticController);
    ZoltAppBar::Options bar;
    bar.title = TaskStatisticPage::kTitle;
    bar.path = state.path;
    DesktopPageWrapper::Options options;
    options.appBar = new ZoltAppBar(bar);
    options.body = content;
    options.breadcrumbTrail = QStringList{kTaskCrumb, TaskStatisticPage::kTitle};
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new DesktopPageWrapper(options, page);
    layout->addWidget(frame);
    // Without a status bar there is nowhere to put the crumb. Its callback holds content through a
    // QPointer and does nothing once that is gone.
    if (GlobalStatusBar *status = frame->statusBar()) {
        QPointer<QWidget> context(content);
        status->breadcrumbs()->setLeadingCrumb(new BreadcrumbNavigationButton(kTaskCrumb, [context] {
            if (context)
                NavigationHelper::navigateToTask(context);
        }));
    }
    return page;
}

void toggleTerminalList(QObject *context)
{
    // Looks for the frame around context first, then around the current route's widget. A null
    // context, or one that is no widget, goes straight to the second.
    auto *widget = qobject_cast<QWidget *>(context);
    DesktopPageWrapper *frame = widget ? DesktopPageWrapper::of(widget) : nullptr;
    if (!frame)
        frame = DesktopPageWrapper::of(Routes::currentContext());
    // With no frame to pin to, the list opens as a page of its own through the router.
    if (!frame) {
        Routes::webRouter().goTo(QStringLiteral("/terminal/list"));
        return;
    }
    // Asks whether a pinned view is shown, not which one: a second call closes whatever is pinned.
    if (frame->isPinnedViewShown()) {
        frame->hidePinnedView();
        return;
    }
    frame->showPinnedView(
        [](QWidget *parent) -> QWidget * { return new TerminalListPage(new TerminalListController, parent); });
    // The frame places its pinned view by the view's size hint, which the new
    // page only gives once its layout ran: place it again a turn later.
    QPointer<DesktopPageWrapper> guard(frame);
    // The frame is the timer's receiver, so the call is dropped if the frame is destroyed first.
    QTimer::singleShot(0, frame, [guard] {
        if (!guard)
            return;
        // Old and new size are equal: nothing is resized, the event just makes the frame run its
        // placement again. sendEvent() delivers it at once, so it may live on the stack.
        QResizeEvent resized(guard->size(), guard->size());
        QCoreApplication::sendEvent(guard, &resized);
    });
}

} // namespace

// The callbacks stored here capture nothing, so they can be kept for the life of the program.
void registerTaskTerminalPages()
{
    NavigationHelper::setTerminalListToggler(&toggleTerminalList);
    ViewOpeners::set(ViewOpeners::View::timedTaskTree, [](QWidget *anchor, QString taskId) {
        return showTimedTaskNodeListPopup(anchor, std::move(taskId));
    });
    PageRegistry::registerPage(QStringLiteral("TaskStatisticPage"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   return statisticPage(state);
                               });
    PageRegistry::registerPage(
        QStringLiteral("TerminalView"),
        [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
            // A missing terminalId reads as an empty text and falls back to default, so a bare
            // route still opens a terminal. The full-screen page below passes an empty id on as it
            // is.
            const QString id = inputs.inputs.value(QStringLiteral("terminalId")).toString();
            auto *panel = new TerminalView(&TerminalController::instance(id.isEmpty() ? QStringLiteral("default") : id),
                                           true);
            return framedPage(panel, state.path, entry.frameTitle);
        });
    PageRegistry::registerPage(QStringLiteral("TerminalListPage"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &entry) -> QWidget * {
                                   auto *page = new TerminalListPage(new TerminalListController);
                                   return framedPage(page, state.path, entry.frameTitle);
                               });
    PageRegistry::registerPage(QStringLiteral("TerminalFullScreenView"),
                               [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
                                   const QString id = inputs.inputs.value(QStringLiteral("terminalId")).toString();
                                   return new TerminalFullScreenView(new TerminalFullScreenController(id));
                               });
}

} // namespace tavrio
