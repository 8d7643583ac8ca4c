/*
 * Opens a task's item tree in a modal drop panel, either plain or with a stop button for the task
 * being timed. Both entry points end in showPane(), which wraps a pane from buildPane() in the
 * popup box. The pane owns its controller and reloads when the data hub reports a change, for as
 * long as it is open. Closing may happen during any wait, so the coroutines and callbacks check
 * weak pointers before they touch the panel, the controller or the anchor.
 */
#include "app/view/desktop/task/tree/task_node_list_popup.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/widgets/desktop/desktop_panel.h"
#include "ui_kit/popup/popup_window.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

namespace tavrio {

namespace {

// The arguments are taken by value so that they live in the coroutine across the wait. The
// controller is checked again after the query, as the popup may have closed meanwhile.
QCoro::Task<void> loadTask(QPointer<TaskNodeListController> controller, QString taskUuid)
{
    if (!controller)
        co_return;
    auto task = co_await controller->taskService().queryTask(taskUuid);
    if (controller)
        co_await controller->setTask(std::move(task));
}

// Stops the timer of `taskUuid`, records the stop, then closes the panel the pane stands in.
QCoro::Task<void> stopTimer(std::shared_ptr<QPointer<QWidget>> holder, QString taskUuid)
{
    // The timer is stopped before the record is written, and the panel closes after the write has
    // been awaited.
    ZoltTaskTimerController(taskUuid).stopTimer();
    cloud_client::ZoltTaskNodeRecord record;
    record.uuid = cloud_client::UuidValue::generate();
    record.taskId = taskUuid;
    record.eventType = TaskNodeListController::kStopTimerEvent;
    co_await TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()).createTaskNodeRecord(std::move(record));
    if (*holder)
        ui_kit::hideDropMenu(*holder);
}

// `task` is the one already read (the timer's panel); without it the pane reads it itself.
TaskNodeListPage *buildPane(QPointer<QWidget> anchor, const QString &taskUuid, bool withStop,
                            std::optional<cloud_client::ZoltTask> task = std::nullopt)
{
    // The callbacks must be ready before the page exists, yet need it to close its panel. They
    // share the holder, which is filled once the page is made and turns null when the page is
    // destroyed; being weak, it does not keep the page alive.
    auto *controller = new TaskNodeListController;
    auto holder = std::make_shared<QPointer<QWidget>>();
    TaskNodeListPage::Options options;
    options.hideRefresh = true;
    options.onClose = [holder] {
        if (*holder)
            ui_kit::hideDropMenu(*holder);
    };
    // The panel is closed first. The anchor is checked separately because it belongs to the opener
    // and can go on its own.
    options.onOpenDetail = [holder, anchor, taskUuid] {
        if (*holder)
            ui_kit::hideDropMenu(*holder);
        if (anchor)
            NavigationHelper::navigateToTaskDetail(anchor, taskUuid);
    };
    if (withStop)
        options.onStopTimer = [holder, taskUuid] {
            content::startDetached(stopTimer(holder, taskUuid), QStringLiteral("[TaskNodeListPopup] stop timer"));
        };
    auto *page = new TaskNodeListPage(controller, std::move(options));
    page->setFloating(true);
    // The page then deletes the controller with its children, after its own destructor body has
    // called onDispose() on it.
    controller->setParent(page);
    *holder = page;
    // A task already read by the caller is used as it is, which saves a second query.
    if (task)
        content::startDetached(controller->setTask(std::move(task)), QStringLiteral("[TaskNodeListPopup] load"));
    else
        content::startDetached(loadTask(controller, taskUuid), QStringLiteral("[TaskNodeListPopup] load"));
    // Open, it follows every write of the task and its items, whoever makes
    // it: this pane, the MCP server, an AI tool, another device by sync.
    QPointer<TaskNodeListController> guard(controller);
    // The page is the connection's context, so the following ends with it.
    QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, page,
                     [guard, taskUuid](const DataKindChange &change) {
        if (!guard)
            return;
        // A task change counts only when it names this task, and then the task is read again. Item
        // changes are not filtered by id: one in another task also refreshes this tree.
        if (change.kind == ZoltbakDataType::task && change.ids.contains(taskUuid))
            content::startDetached(loadTask(guard, taskUuid), QStringLiteral("[TaskNodeListPopup] follow"));
        else if (change.kind == ZoltbakDataType::taskNode)
            content::startDetached(guard->refresh(), QStringLiteral("[TaskNodeListPopup] follow"));
    });
    return page;
}

// Takes a factory rather than a page, so the page is built inside the menu's own content callback
// and goes straight into its box. The menu call wants the height before the width.
void showPane(QWidget *anchor, const std::function<TaskNodeListPage *()> &pane, ui_kit::Alignment alignment)
{
    ui_kit::CustomDropMenuOptions options;
    options.alignment = alignment;
    options.modal = true;
    // The drop panel holds the box and its shadow; the box keeps its place.
    const QSize box(400, 500);
    options.contentInsets = DesktopPopupPanel::shadowInsets(DesktopLayoutTokens::current());
    ui_kit::showCustomDropMenu(
        [pane, box]() -> QWidget * { return new DesktopPopupPanel(pane(), box, DesktopLayoutTokens::current()); },
        anchor, box.height(), box.width(), options);
}

} // namespace

void showTaskNodeListPopup(QWidget *anchor, const QString &taskUuid)
{
    if (!anchor)
        return;
    QPointer<QWidget> guard(anchor);
    showPane(
        anchor, [guard, taskUuid] { return buildPane(guard, taskUuid, false); }, ui_kit::Alignment::bottomLeft());
}

// Reads the task before anything is shown. A failed read is logged and swallowed here, so the
// caller gets no exception. The anchor is guarded across the wait, and the task read is passed on
// to the pane.
QCoro::Task<void> showTimedTaskNodeListPopup(QWidget *anchor, QString taskUuid)
{
    QPointer<QWidget> guard(anchor);
    std::optional<cloud_client::ZoltTask> task;
    try {
        task = co_await TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()).queryTask(taskUuid);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Error loading task: " << error.what();
        co_return;
    }
    // A deleted task, or a chip gone meanwhile, opens nothing.
    if (!task || !guard)
        co_return;
    showPane(
        guard, [guard, taskUuid, task] { return buildPane(guard, taskUuid, true, task); },
        ui_kit::Alignment::topCenter());
}

} // namespace tavrio
