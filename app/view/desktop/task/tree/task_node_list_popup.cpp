#include "app/view/desktop/task/tree/task_node_list_popup.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "ui_kit/popup/popup_window.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

namespace {

QCoro::Task<void> loadTask(QPointer<TaskNodeListController> controller, QString taskUuid)
{
    if (!controller)
        co_return;
    auto task = co_await controller->taskService().queryTask(taskUuid);
    if (controller)
        co_await controller->setTask(std::move(task));
}

TaskNodeListPage *buildPane(QPointer<QWidget> anchor, const QString &taskUuid)
{
    auto *controller = new TaskNodeListController;
    auto holder = std::make_shared<QPointer<QWidget>>();
    TaskNodeListPage::Options options;
    options.hideRefresh = true;
    options.onClose = [holder] {
        if (*holder)
            ui_kit::hideDropMenu(*holder);
    };
    options.onOpenDetail = [holder, anchor, taskUuid] {
        if (*holder)
            ui_kit::hideDropMenu(*holder);
        if (anchor)
            NavigationHelper::navigateToTaskDetail(anchor, taskUuid);
    };
    auto *page = new TaskNodeListPage(controller, std::move(options));
    page->setFloating(true);
    controller->setParent(page);
    *holder = page;
    content::startDetached(loadTask(controller, taskUuid), QStringLiteral("[TaskNodeListPopup] load"));
    return page;
}

} // namespace

void showTaskNodeListPopup(QWidget *anchor, const QString &taskUuid)
{
    if (!anchor)
        return;
    QPointer<QWidget> guard(anchor);
    ui_kit::CustomDropMenuOptions options;
    options.alignment = ui_kit::Alignment::bottomLeft();
    options.modal = true;
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(400, 500);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    ui_kit::showCustomDropMenu(
        [guard, taskUuid, box]() -> QWidget * {
            return new DesktopPopupPanel(buildPane(guard, taskUuid), box, DesktopLayoutTokens::current());
        },
        anchor, box.height(), box.width(), options);
}

} // namespace tavrio
