#include "app/view/desktop/terminal/list/terminal_list_controller.h"

#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/terminal/terminal_controller.h"
#include "app/view/desktop/terminal/terminal_names.h"

#include <QDebug>
#include <QPointer>

namespace tavrio {

namespace {
TaskService *&testTasks()
{
    static TaskService *service = nullptr;
    return service;
}
} // namespace

void TerminalListController::setTaskServiceForTesting(TaskService *service)
{
    testTasks() = service;
}

TerminalListController::TerminalListController(QObject *parent)
    : ui_kit::MvcContextController(parent), linkManager(&TerminalLinkStateManager::instance())
{
}

TaskService *TerminalListController::taskService() const
{
    if (testTasks())
        return testTasks();
    const QString space = SpaceUtil::getCurrentSpaceId();
    return space.isEmpty() ? nullptr : &TaskServiceImpl::getInstance(space);
}

void TerminalListController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcContextController::onInitState(context, state);
    refresh();
}

void TerminalListController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<TerminalListController *>(old)) {
        searchText = previous->searchText;
        terminals = previous->terminals;
        nodeMap = previous->nodeMap;
        taskMap = previous->taskMap;
    }
}

void TerminalListController::setSearch(const QString &text)
{
    searchText = text;
    refresh();
}

void TerminalListController::clearSearch()
{
    setSearch(QString());
}

QCoro::Task<void> TerminalListController::loadTaskData()
{
    QPointer<TerminalListController> self(this);
    TaskService *service = taskService();
    if (!service)
        co_return;
    try {
        const auto nodes = co_await service->queryTaskNodeList(QString(), QString());
        if (!self)
            co_return;
        nodeMap.clear();
        QStringList taskIds;
        for (const auto &node : nodes) {
            nodeMap.insert(node.uuid.toString(), node);
            const QString taskId = node.taskId.value_or(QString());
            if (!taskId.isEmpty() && !taskIds.contains(taskId))
                taskIds << taskId;
        }
        for (const QString &id : taskIds) {
            const auto task = co_await service->queryTask(id);
            if (!self)
                co_return;
            if (task)
                taskMap.insert(id, *task);
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "加载任务数据失败: " << e.what();
    }
}

QCoro::Task<void> TerminalListController::refresh()
{
    QPointer<TerminalListController> self(this);
    // A later refresh (a newer search text) wins over an older one still loading.
    const quint64 generation = ++_generation;
    ++_refreshes;
    const auto entries = TerminalController::getAllInstances();
    co_await loadTaskData();
    if (!self)
        co_return;
    --_refreshes;
    if (generation != _generation)
        co_return;
    QList<TerminalItem> items;
    const QString needle = searchText.toLower();
    for (const auto &[id, controller] : entries) {
        if (!controller->isConnected)
            continue;
        TerminalItem item;
        item.terminalId = id;
        item.name = terminalDisplayName(id, controller->workPath);
        const auto node = nodeMap.constFind(id);
        if (node != nodeMap.constEnd()) {
            const QString taskId = node->taskId.value_or(QString());
            if (!taskId.isEmpty()) {
                item.taskId = taskId;
                item.taskName = taskMap.value(taskId).name.value_or(QString());
            }
            item.nodeName = node->name.value_or(QString());
        }
        item.status = linkManager->getStatus(id).value_or(TerminalLinkStatus::disconnected);
        if (item.status != TerminalLinkStatus::connected)
            continue;
        if (!needle.isEmpty() && !item.name.toLower().contains(needle) && !item.taskName.toLower().contains(needle) &&
            !item.nodeName.toLower().contains(needle))
            continue;
        items << item;
    }
    terminals = items;
    updateView();
}

} // namespace tavrio
