/*
 * Loads a task's items and turns the flat list into a tree plus the flat list of rows that are on
 * show. setTask leads to reload, which queries the service and passes the result to buildNodeTree;
 * that sorts, links, restores expansion, picks a first selection and updates the progress. Each
 * build creates new node objects, so expansion and selection are carried over by uuid. Views
 * follow through updateView, and the optional detail host is told which item to open.
 */
#include "app/view/desktop/task/tree/task_node_list_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/sync/sync_refresh_mixin.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/service/terminal/terminal_link_state_manager.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/tree/task_node_detail_host.h"

#include <QDebug>
#include <QHash>
#include <QTimer>

#include <algorithm>

// Loading, building, expansion and selection of the item tree.

namespace tavrio {

TaskNodeListController::TaskNodeListController(QObject *parent)
    : QObject(parent), _taskService(&TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()))
{
}

TaskNodeListController::~TaskNodeListController()
{
    onDispose();
}

void TaskNodeListController::onInit(TaskNodeDetailHost *detail, TaskNodeListPrompts *prompts)
{
    _detail = detail;
    _prompts = prompts;
    // The guards let onInit run again with another host without connecting the same signal twice.
    if (!_linkStates)
        _linkStates = connect(&TerminalLinkStateManager::instance(), &TerminalLinkStateManager::stateChanged, this,
                              [this] { emit updateView(); });
    if (!_syncRefresh) {
        // The sync callback may fire after the controller is gone, so it holds a guarded pointer
        // rather than a bare this.
        QPointer<TaskNodeListController> self(this);
        _syncRefresh = new SyncRefreshMixin(
            [self] {
            if (self)
                content::startDetached(self->refresh(), QStringLiteral("[TaskNodeList] sync refresh"));
            },
            this);
        // A missing sync service is only logged: the tree still loads, but without automatic
        // refreshes.
        try {
            _syncRefresh->initSyncRefresh(&SyncServiceImpl::current());
        } catch (const std::exception &e) {
            qDebug().noquote() << "[TaskNodeList] no sync listener:" << e.what();
        }
    }
}

void TaskNodeListController::onDispose()
{
    disconnect(_linkStates);
    _linkStates = {};
    if (_syncRefresh)
        _syncRefresh->onDispose();
    // The host and prompts are not owned here. Once cleared, later calls skip the host through
    // their null checks.
    _detail = nullptr;
    _prompts = nullptr;
}

void TaskNodeListController::setInputText(const QString &text)
{
    if (_inputText == text)
        return;
    _inputText = text;
    emit inputTextChanged(text);
}

QCoro::Task<void> TaskNodeListController::setTask(std::optional<Task> value)
{
    task = std::move(value);
    co_await refresh();
}

QCoro::Task<void> TaskNodeListController::refresh()
{
    co_await reload();
}

QCoro::Task<bool> TaskNodeListController::reload()
{
    // Each reload takes a new number, so only the latest may deliver. If one takes 5 and a second
    // takes 6, the first finds 6 on its return and drops its items. Counting before the task check
    // also cancels a running query when the task was cleared.
    const quint64 mine = ++_generation;
    if (!task) {
        emit updateView();
        co_return true;
    }
    QPointer<TaskNodeListController> self(this);
    // The local copy lives in the coroutine frame, so the id stays valid if the task is replaced
    // during the wait.
    const QString taskUuid = task->uuid.toString();
    auto items = co_await _taskService->queryTaskNodeListByTaskId(taskUuid);
    // The controller can be destroyed during the wait, so self must be tested before any member is
    // read.
    if (!self || mine != self->_generation)
        co_return false;
    QList<TaskItemPtr> list;
    list.reserve(items.size());
    _loaded.clear();
    for (auto &item : items) {
        // The copy has to be stored before the next line moves the item away. Keys are lower case,
        // so lookups must use lower case too.
        _loaded.insert(item.uuid.toString().toLower(), item);
        list << std::make_shared<Item>(std::move(item));
    }
    buildNodeTree(std::move(list));
    co_return true;
}

void TaskNodeListController::buildNodeTree(QList<TaskItemPtr> list)
{
    // Building from a list directly also outdates any reload in flight, which could otherwise
    // overwrite this tree with older data.
    ++_generation;
    // A stable sort keeps items with equal keys in the order they were delivered.
    std::stable_sort(list.begin(), list.end(),
                     [this](const TaskItemPtr &a, const TaskItemPtr &b) { return orderKey(*a) < orderKey(*b); });
    taskNodes = list;
    QList<TaskTreeNodePtr> ordered;
    ordered.reserve(list.size());
    QHash<QString, TaskTreeNodePtr> byUuid;
    byUuid.reserve(list.size());
    for (const auto &item : list) {
        auto node = std::make_shared<TaskTreeNode>(item, 0, expandedIds.contains(item->uuid.toString()));
        ordered << node;
        // Two rows of one uuid: the first keeps the place, as a lookup by uuid finds it.
        if (!byUuid.contains(node->uuid()))
            byUuid.insert(node->uuid(), node);
    }
    rootNodes.clear();
    for (const auto &node : ordered) {
        const QString parentUuid = node->taskNode->puuid.value_or(QString());
        const auto parent = parentUuid.isEmpty() ? nullptr : byUuid.value(parentUuid);
        // A node is never its own parent; a cycle of parents would leave its
        // members out of every walk, so they are shown at the top level instead.
        bool cycle = false;
        // Links made so far hold no cycle, so this walk ends. If A names B as parent and B names
        // A, A is first hung under B; then the walk from A reaches B, and B becomes a root with A
        // below it.
        for (auto p = parent; p && !cycle; p = p->parentNode())
            cycle = p == node;
        if (parent && parent != node && !cycle) {
            node->parent = parent;
            parent->children << node;
        } else {
            rootNodes << node;
        }
    }
    // Depths are set once all links exist, because a child can come before its parent in the
    // sorted list.
    for (const auto &root : rootNodes)
        root->initDepth(0);
    recomputeVisible();

    if (!selectedNode) {
        TaskTreeNodePtr chosen;
        for (const auto &root : rootNodes) {
            // Picks the first open leaf in tree order. Completed nodes and nodes with children are
            // passed over, but their children are still visited. Returning false only skips a
            // node's children, so the check on chosen keeps later leaves from replacing the first.
            root->visit([&chosen](const TaskTreeNodePtr &n) {
                if (n->isCompleted() || n->hasChildren())
                    return true;
                if (!chosen)
                    chosen = n;
                return false;
            });
            if (chosen)
                break;
        }
        if (chosen) {
            selectedNode = chosen;
            if (!chosen->isExpanded) {
                // The leaf may sit under collapsed ancestors. Opening them adds rows, so the
                // visible list is built a second time.
                setNodeParentExpanded(chosen);
                recomputeVisible();
            }
            if (_detail)
                _detail->openTaskNode(*chosen->taskNode);
        }
    }
    updateProgress();
    emit updateView();
}

void TaskNodeListController::recomputeVisible()
{
    visibleNodes.clear();
    for (const auto &root : rootNodes)
        root->visit([this](const TaskTreeNodePtr &n) {
            visibleNodes << n;
            // A collapsed node is listed itself, but its children are not visited.
            return n->isExpanded;
        });
}

void TaskNodeListController::updateProgress()
{
    if (taskNodes.isEmpty() || rootNodes.isEmpty()) {
        progressText.clear();
        emit updateView();
        return;
    }
    int total = 0, done = 0;
    for (const auto &root : rootNodes)
        root->visit([&](const TaskTreeNodePtr &n) {
            ++total;
            // An item under a completed ancestor counts as done, whatever its own state: a
            // completed parent with two open children gives (3/3). Collapsed branches count as
            // well.
            done += n->isCompleted() || n->hasParentCompleted() ? 1 : 0;
            return true;
        });
    progressText = total == 0 ? QString() : QStringLiteral("(%1/%2)").arg(done).arg(total);
    emit updateView();
    if (_detail)
        _detail->refreshActualTime();
}

void TaskNodeListController::toggleExpand(const TaskTreeNodePtr &node)
{
    if (!node)
        return;
    node->isExpanded = !node->isExpanded;
    node->notifyListeners();
    // The id set is kept in step with the flag because the next build reads expansion from it, not
    // from the old nodes.
    if (node->isExpanded)
        expandedIds.insert(node->uuid());
    else
        expandedIds.remove(node->uuid());
    recomputeVisible();
    emit updateView();
}

void TaskNodeListController::setNodeParentExpanded(const TaskTreeNodePtr &node)
{
    // Starts at the node itself, so it is marked expanded along with its ancestors. visibleNodes
    // is not rebuilt here; the caller does that afterwards.
    for (auto n = node; n; n = n->parentNode()) {
        n->isExpanded = true;
        expandedIds.insert(n->uuid());
    }
    emit updateView();
}

void TaskNodeListController::updateExpandedNodes()
{
    recomputeVisible();
    emit updateView();
}

void TaskNodeListController::setSelectedNode(const TaskTreeNodePtr &node)
{
    if (!node)
        return;
    selectedNode = node;
    emit updateView();
    if (_detail)
        _detail->openTaskNode(*node->taskNode);
    GlobalRouteHistoryService::instance().updateCurrentParams(
        {{QStringLiteral("task_id"), node->taskNode->taskId.value_or(QString())},
         {QStringLiteral("task_node_id"), node->uuid()}});
    // The search compares pointers, so the node must come from the present tree. One hidden under
    // a collapsed ancestor gives -1 and causes no scrolling.
    const qsizetype index = visibleNodes.indexOf(node);
    if (index >= 0)
        emit scrollToIndexRequested(int(index));
}

void TaskNodeListController::jumpToNode(const std::optional<QString> &uuid)
{
    if (!uuid)
        return;
    // An unknown uuid leaves the selection as it was.
    if (auto node = findNode(*uuid))
        setSelectedNode(node);
}

TaskTreeNodePtr TaskNodeListController::findNode(const QString &uuid) const
{
    for (const auto &root : rootNodes)
        if (auto found = root->findNode(uuid))
            return found;
    return nullptr;
}

int TaskNodeListController::visibleIndexOf(const QString &uuid) const
{
    // The result is a row position among the visible nodes, so an item in a collapsed branch gives
    // -1 even though findNode can return it.
    for (int i = 0; i < visibleNodes.size(); ++i)
        if (visibleNodes[i]->uuid() == uuid)
            return i;
    return -1;
}

TaskTreeNodePtr TaskNodeListController::currentSelection() const
{
    // selectedNode may still be an object from an earlier build. Looking it up by uuid gives its
    // present counterpart, or null when the item is gone.
    return selectedNode ? findNode(selectedNode->uuid()) : nullptr;
}

bool TaskNodeListController::isSelected(const TaskTreeNodePtr &node) const
{
    return node && selectedNode && selectedNode->uuid() == node->uuid();
}

bool TaskNodeListController::isTerminalConnected(const QString &itemUuid) const
{
    return TerminalLinkStateManager::instance().isConnected(itemUuid);
}

void TaskNodeListController::openTerminal()
{
    if (_detail)
        _detail->openTerminalTab();
}

} // namespace tavrio
