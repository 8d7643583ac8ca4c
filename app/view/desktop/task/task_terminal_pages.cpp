#include "app/view/desktop/task/task_terminal_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/desktop/task/statistic/task_statistic_page.h"
#include "app/view/desktop/terminal/full_screen/terminal_full_screen_view.h"
#include "app/view/desktop/terminal/list/terminal_list_page.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/desktop/terminal/terminal_view.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/layout/desktop_page_wrapper.h"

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

void toggleTerminalList(QObject *context)
{
    auto *widget = qobject_cast<QWidget *>(context);
    DesktopPageWrapper *frame = widget ? DesktopPageWrapper::of(widget) : nullptr;
    if (!frame)
        frame = DesktopPageWrapper::of(Routes::currentContext());
    if (!frame) {
        Routes::webRouter().goTo(QStringLiteral("/terminal/list"));
        return;
    }
    if (frame->isPinnedViewShown()) {
        frame->hidePinnedView();
        return;
    }
    frame->showPinnedView([](QWidget *parent) -> QWidget * {
        return new TerminalListPage(new TerminalListController, parent);
    });
    // The frame places its pinned view by the view's size hint, which the new
    // page only gives once its layout ran: place it again a turn later.
    QPointer<DesktopPageWrapper> guard(frame);
    QTimer::singleShot(0, frame, [guard] {
        if (!guard)
            return;
        QResizeEvent resized(guard->size(), guard->size());
        QCoreApplication::sendEvent(guard, &resized);
    });
}

} // namespace

void registerTaskTerminalPages()
{
    NavigationHelper::setTerminalListToggler(&toggleTerminalList);
    PageRegistry::registerPage(QStringLiteral("TaskStatisticPage"),
                               [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
                                   auto *page = new TaskStatisticPage(new TaskStatisticController);
                                   return framedPage(page, state.path, TaskStatisticPage::kTitle);
                               });
    PageRegistry::registerPage(QStringLiteral("TerminalView"),
                               [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
                                   const QString id = inputs.inputs.value(QStringLiteral("terminalId")).toString();
                                   auto *panel = new TerminalView(&TerminalController::instance(id.isEmpty() ? QStringLiteral("default") : id), true);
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
