#include "app/view/desktop/task/tree/task_node_list_controller.h"

#include "app/service/task/task_service.h"
#include "app/view/desktop/terminal/terminal_controller.h"

#include <QTimer>

#include <algorithm>

// Creating, renaming, deleting, moving and renumbering items.

namespace tavrio {

TaskNodeListController::Item TaskNodeListController::newItem(const QString &name,
                                                             std::optional<QString> parentUuid) const
{
    Item item;
    item.uuid = cloud_client::UuidValue::generate();
    item.name = name;
    item.puuid = std::move(parentUuid);
    item.taskId = task ? std::optional<QString>(task->uuid.toString()) : std::nullopt;
    return item;
}

void TaskNodeListController::setMissingOrder(MissingOrder missing)
{
    if (_missingOrder == missing)
        return;
    _missingOrder = missing;
    if (!taskNodes.isEmpty())
        buildNodeTree(taskNodes);
}

qint64 TaskNodeListController::orderKey(const Item &item) const
{
    if (item.orderIndex)
        return *item.orderIndex;
    return _missingOrder == MissingOrder::rowId ? item.id.value_or(0) : 0;
}

qint64 TaskNodeListController::nextOrderIndex(const TaskTreeNodePtr &parent) const
{
    const auto &siblings = parent ? parent->children : rootNodes;
    qint64 next = 0;
    for (const auto &sibling : siblings)
        next = std::max(next, orderKey(*sibling->taskNode) + 1);
    return next;
}

QCoro::Task<void> TaskNodeListController::createTaskNode(TaskTreeNodePtr parent, QString name)
{
    Item item = newItem(name, parent ? std::optional(parent->uuid()) : std::nullopt);
    item.orderIndex = nextOrderIndex(parent);
    QPointer<TaskNodeListController> self(this);
    co_await _taskService->createTaskNode(std::move(item));
    if (self)
        co_await self->reload();
}

QCoro::Task<void> TaskNodeListController::createTaskNodeFromInput(QString text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        co_return;
    // The place: right after the selected item among its siblings.
    const auto selected = currentSelection();
    std::optional<QString> parentUuid;
    int place = -1;
    if (selected) {
        const auto parent = selected->parentNode();
        const auto &siblings = parent ? parent->children : rootNodes;
        place = int(siblings.indexOf(selected)) + 1;
        if (parent)
            parentUuid = parent->uuid();
    }
    Item item = newItem(name, parentUuid);
    item.orderIndex = place < 0 ? 0 : place;
    const QString uuid = item.uuid.toString();
    QPointer<TaskNodeListController> self(this);
    co_await _taskService->createTaskNode(std::move(item));
    if (!self)
        co_return;
    co_await reload();
    if (!self)
        co_return;
    if (const auto created = findNode(uuid)) {
        if (place >= 0) {
            TaskTreeNode::removeFromParent(created, rootNodes);
            const auto parent = parentUuid ? findNode(*parentUuid) : nullptr;
            auto &siblings = parent ? parent->children : rootNodes;
            siblings.insert(std::clamp<qsizetype>(place, 0, siblings.size()), created);
            created->parent = parent;
            created->initDepth(parent ? parent->depth + 1 : 0);
            ++_generation;
            co_await updateTaskNodeOrder();
            if (!self)
                co_return;
            recomputeVisible();
            setSelectedNode(created);
            if (parent) {
                parent->isExpanded = true;
                expandedIds.insert(parent->uuid());
                recomputeVisible();
            }
        } else {
            setSelectedNode(created);
        }
    }
    finishInput();
}

QCoro::Task<void> TaskNodeListController::createTaskNodeAsChild(QString text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        co_return;
    const auto selected = currentSelection();
    const std::optional<QString> parentUuid = selected ? std::optional(selected->uuid()) : std::nullopt;
    Item item = newItem(name, parentUuid);
    item.orderIndex = nextOrderIndex(selected);
    const QString uuid = item.uuid.toString();
    QPointer<TaskNodeListController> self(this);
    co_await _taskService->createTaskNode(std::move(item));
    if (!self)
        co_return;
    co_await reload();
    if (!self)
        co_return;
    if (const auto created = findNode(uuid)) {
        if (parentUuid) {
            if (const auto parent = findNode(*parentUuid)) {
                parent->isExpanded = true;
                parent->notifyListeners();
                expandedIds.insert(*parentUuid);
                recomputeVisible();
            }
        }
        ++_generation;
        co_await updateTaskNodeOrder();
        if (!self)
            co_return;
        setSelectedNode(created);
    }
    finishInput();
}

void TaskNodeListController::finishInput()
{
    setInputText(QString());
    emit updateView();
    QTimer::singleShot(0, this, [this] { emit focusInputRequested(); });
}

QCoro::Task<void> TaskNodeListController::rename(TaskTreeNodePtr node, QString name)
{
    if (!node)
        co_return;
    node->taskNode->name = name;
    QPointer<TaskNodeListController> self(this);
    co_await _taskService->updateTaskNode(*node->taskNode);
    if (self)
        co_await self->reload();
}

QCoro::Task<void> TaskNodeListController::deleteNode(TaskTreeNodePtr node)
{
    if (!node)
        co_return;
    QStringList uuids;
    for (const auto &n : node->getNodeList())
        uuids << n->uuid();
    // Terminals of task items are registered under the item's uuid.
    for (const auto &[id, terminal] : TerminalController::getAllInstances())
        if (terminal->isConnected && uuids.contains(id))
            terminal->close();
    QPointer<TaskNodeListController> self(this);
    co_await _taskService->deleteTaskNodeList(uuids);
    if (self)
        co_await self->reload();
}

bool TaskNodeListController::canMoveUp(int position) const
{
    if (position <= 0 || position >= visibleNodes.size())
        return false;
    return visibleNodes[position - 1]->parentNode() == visibleNodes[position]->parentNode();
}

bool TaskNodeListController::canMoveDown(int position) const
{
    if (position < 0 || position + 1 >= visibleNodes.size())
        return false;
    return visibleNodes[position + 1]->parentNode() == visibleNodes[position]->parentNode();
}

QCoro::Task<void> TaskNodeListController::moveUp(int position)
{
    co_await moveBy(position, -1);
}

QCoro::Task<void> TaskNodeListController::moveDown(int position)
{
    co_await moveBy(position, 1);
}

QCoro::Task<void> TaskNodeListController::moveBy(int position, int step)
{
    // Only a sibling neighbour trades places; anything else would move the
    // item under another parent by its number alone.
    if (step < 0 ? !canMoveUp(position) : !canMoveDown(position))
        co_return;
    const TaskItemPtr moved = visibleNodes[position]->taskNode;
    const TaskItemPtr neighbour = visibleNodes[position + step]->taskNode;
    const qint64 movedKey = orderKey(*moved);
    const qint64 neighbourKey = orderKey(*neighbour);
    QPointer<TaskNodeListController> self(this);
    if (movedKey == neighbourKey) {
        // Two keys alike (rows stored before items were numbered) trade
        // nothing: the siblings first take their shown places, then the two swap.
        const auto parent = visibleNodes[position]->parentNode();
        const auto &siblings = parent ? parent->children : rootNodes;
        QList<Item> items;
        items.reserve(siblings.size());
        for (qsizetype i = 0; i < siblings.size(); ++i)
            siblings[i]->taskNode->orderIndex = i;
        std::swap(moved->orderIndex, neighbour->orderIndex);
        for (const auto &sibling : siblings)
            items << *sibling->taskNode;
        ++_generation;
        co_await _taskService->updateTaskNodeList(std::move(items));
        if (self)
            self->buildNodeTree(self->taskNodes);
        co_return;
    }
    moved->orderIndex = neighbourKey;
    neighbour->orderIndex = movedKey;
    ++_generation;
    co_await _taskService->updateTaskNode(*moved);
    if (!self)
        co_return;
    co_await _taskService->updateTaskNode(*neighbour);
    if (self)
        self->buildNodeTree(self->taskNodes);
}

QCoro::Task<void> TaskNodeListController::moveTaskNodeByDrag(TaskTreeNodePtr target, TaskTreeNodePtr dragged,
                                                             DragPosition position)
{
    switch (position) {
    case DragPosition::top: TaskTreeNode::dragToTop(target, dragged, rootNodes); break;
    case DragPosition::bottom: TaskTreeNode::dragToBottom(target, dragged, rootNodes); break;
    case DragPosition::center: TaskTreeNode::dragToChildren(target, dragged, rootNodes); break;
    case DragPosition::none: break;
    }
    ++_generation;
    QPointer<TaskNodeListController> self(this);
    co_await updateTaskNodeOrder();
    if (self)
        co_await self->reload();
}

QCoro::Task<void> TaskNodeListController::updateTaskNodeOrder()
{
    QList<Item> items;
    items.reserve(taskNodes.size());
    std::function<void(const QList<TaskTreeNodePtr> &, const std::optional<QString> &)> number;
    number = [&](const QList<TaskTreeNodePtr> &siblings, const std::optional<QString> &parentUuid) {
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const auto &node = siblings[i];
            node->taskNode->orderIndex = i;
            node->taskNode->puuid = parentUuid;
            items << *node->taskNode;
            if (node->hasChildren())
                number(node->children, node->uuid());
        }
    };
    number(rootNodes, std::nullopt);
    if (items.isEmpty())
        co_return;
    co_await _taskService->updateTaskNodeList(std::move(items));
}

} // namespace tavrio
