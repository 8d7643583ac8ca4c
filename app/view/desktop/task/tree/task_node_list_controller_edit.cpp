/*
 * Carries out the edits to the item tree: adding, renaming, deleting and moving items. Changes to
 * existing items start from rows read anew, onto which the tree's own unsaved edits are laid, so
 * that another writer's work is kept. The result goes through the task service and the tree is
 * then loaded again. Where nodes are rearranged in memory first, the generation is bumped before
 * the next suspension, so that a load already under way cannot put the old tree back. Nodes may be
 * replaced during a wait, which is why they are looked up again by uuid afterwards.
 */
#include "app/view/desktop/task/tree/task_node_list_controller.h"

#include "app/service/task/task_service.h"
#include "app/view/desktop/terminal/terminal_controller.h"

#include <QSet>
#include <QTimer>

#include <algorithm>

// Creating, renaming, deleting, moving and renumbering items.

namespace tavrio {

// Builds the item in memory only. The order index is left unset, and the callers fill it in before
// storing; without a task the task id stays empty.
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
    // The sort keys of items without an index have just changed, so the same items are built into
    // a tree again, without a load.
    if (!taskNodes.isEmpty())
        buildNodeTree(taskNodes);
}

qint64 TaskNodeListController::orderKey(const Item &item) const
{
    // A stored index wins, even when it is 0. An item without one and with row id 57 gets key 57
    // under `rowId` and 0 under `zero`.
    if (item.orderIndex)
        return *item.orderIndex;
    return _missingOrder == MissingOrder::rowId ? item.id.value_or(0) : 0;
}

qint64 TaskNodeListController::nextOrderIndex(const TaskTreeNodePtr &parent) const
{
    const auto &siblings = parent ? parent->children : rootNodes;
    qint64 next = 0;
    // One past the highest key, not the number of siblings: keys 0, 4 and 2 give 5, and no
    // siblings give 0. Gaps left by deletions therefore cannot make a new item share a key.
    for (const auto &sibling : siblings)
        next = std::max(next, orderKey(*sibling->taskNode) + 1);
    return next;
}

namespace {

// A field the tree's copy holds otherwise than the load read it was edited here:
// it goes onto the row as stored now. Field by field, as a renumbering of
// thousands of items reads them all.
void takeUnsavedEdits(cloud_client::ZoltTaskNode &stored, const cloud_client::ZoltTaskNode &loaded,
                      const cloud_client::ZoltTaskNode &mine)
{
// Suppose the load read difficulty 1, the tree's copy holds 2, and the stored row still has 1 but
// a new name: the row takes the 2 and keeps its name. Where both sides changed the same field, the
// tree's copy wins.
#define TAVRIO_TAKE_EDIT(Kind, name)                                                                                   \
    if (!(mine.name == loaded.name))                                                                                   \
        stored.name = mine.name;
    ZOLT_TASK_NODE_FIELDS(TAVRIO_TAKE_EDIT)
#undef TAVRIO_TAKE_EDIT
}

} // namespace

QCoro::Task<QHash<QString, TaskNodeListController::Item>> TaskNodeListController::storedItems()
{
    QHash<QString, Item> out;
    if (!task)
        co_return out;
    QPointer<TaskNodeListController> self(this);
    auto items = co_await _taskService->queryTaskNodeListByTaskId(task->uuid.toString());
    if (!self)
        co_return out;
    // Indexed only after the query has returned, since the list of items may have been replaced
    // during the wait.
    QHash<QString, TaskItemPtr> mine;
    mine.reserve(taskNodes.size());
    for (const auto &item : taskNodes)
        mine.insert(item->uuid.toString().toLower(), item);
    out.reserve(items.size());
    for (auto &item : items) {
        const QString key = item.uuid.toString().toLower();
        const auto loaded = _loaded.constFind(key);
        const auto copy = mine.constFind(key);
        // An edit can be told only by comparing the tree's copy with what the load read. A row
        // that lacks either, such as one added elsewhere since, passes through as stored.
        if (loaded != _loaded.constEnd() && copy != mine.constEnd())
            takeUnsavedEdits(item, *loaded, **copy);
        out.insert(key, std::move(item));
    }
    co_return out;
}

QCoro::Task<void> TaskNodeListController::itemWasDeleted()
{
    if (_prompts)
        _prompts->tellDeleted();
    co_await reload();
}

// Looks through all the task's items, because the unsaved edits are merged there. An empty result
// means either that the item is gone or that the controller is, so callers must test their guarded
// pointer before touching a member.
QCoro::Task<std::optional<TaskNodeListController::Item>> TaskNodeListController::storedItem(QString uuid)
{
    QPointer<TaskNodeListController> self(this);
    auto stored = co_await storedItems();
    if (!self)
        co_return std::nullopt;
    if (auto it = stored.find(uuid.toLower()); it != stored.end())
        co_return std::move(it.value());
    co_await self->itemWasDeleted();
    co_return std::nullopt;
}

QCoro::Task<void> TaskNodeListController::createTaskNode(TaskTreeNodePtr parent, QString name)
{
    QPointer<TaskNodeListController> self(this);
    // A child of an item deleted meanwhile would be a live item no tree shows.
    if (parent && !co_await storedItem(parent->uuid()))
        co_return;
    if (!self)
        co_return;
    // The wait may have rebuilt the tree, so the parent's current node is preferred for counting
    // its children; the node passed in serves when the tree no longer has it.
    const TaskTreeNodePtr shown = parent ? findNode(parent->uuid()) : nullptr;
    Item item = newItem(name, parent ? std::optional(parent->uuid()) : std::nullopt);
    item.orderIndex = nextOrderIndex(shown ? shown : parent);
    co_await _taskService->createTaskNode(std::move(item));
    if (self)
        co_await self->reload();
}

// Example: among A, B and C with B selected, the place is 2. The new item is stored with index 2,
// which C may hold as well, so after the reload its node is taken out and put in at 2, and the
// renumbering writes A 0, B 1, new 2, C 3. Without a selection it is stored at the top level with
// index 0 and nothing is renumbered.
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
    QPointer<TaskNodeListController> self(this);
    if (parentUuid && !co_await storedItem(*parentUuid))
        co_return;
    if (!self)
        co_return;
    Item item = newItem(name, parentUuid);
    item.orderIndex = place < 0 ? 0 : place;
    const QString uuid = item.uuid.toString();
    co_await _taskService->createTaskNode(std::move(item));
    if (!self)
        co_return;
    co_await reload();
    if (!self)
        co_return;
    if (const auto created = findNode(uuid)) {
        if (place >= 0) {
            // Taken out first, so that the position below counts the siblings without it.
            TaskTreeNode::removeFromParent(created, rootNodes);
            const auto parent = parentUuid ? findNode(*parentUuid) : nullptr;
            auto &siblings = parent ? parent->children : rootNodes;
            // The reload may have brought fewer siblings than there were when the place was worked
            // out; the clamp then puts the item last.
            siblings.insert(std::clamp<qsizetype>(place, 0, siblings.size()), created);
            created->parent = parent;
            created->initDepth(parent ? parent->depth + 1 : 0);
            ++_generation;
            co_await updateTaskNodeOrder();
            if (!self)
                co_return;
            // The nodes were moved by hand after the reload, so the visible rows must be worked
            // out again before the new item is selected.
            recomputeVisible();
            setSelectedNode(created);
            if (parent) {
                parent->isExpanded = true;
                // The node's flag and the set of expanded ids are changed together so that they
                // agree, and the rows are worked out once more because the parent may have been
                // closed.
                expandedIds.insert(parent->uuid());
                recomputeVisible();
            }
        } else {
            setSelectedNode(created);
        }
    }
    // Reached even when the new node is not found in the tree, since the item has been stored by
    // then. The early return for a deleted parent leaves the typed text in place.
    finishInput();
}

// Unlike `createTaskNodeFromInput`, this puts the item under the selected one, after its last
// child; without a selection it goes to the end of the top level.
QCoro::Task<void> TaskNodeListController::createTaskNodeAsChild(QString text)
{
    const QString name = text.trimmed();
    if (name.isEmpty())
        co_return;
    const auto selected = currentSelection();
    const std::optional<QString> parentUuid = selected ? std::optional(selected->uuid()) : std::nullopt;
    QPointer<TaskNodeListController> self(this);
    if (parentUuid && !co_await storedItem(*parentUuid))
        co_return;
    if (!self)
        co_return;
    Item item = newItem(name, parentUuid);
    item.orderIndex = nextOrderIndex(selected);
    const QString uuid = item.uuid.toString();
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
    // Runs after the view has handled `updateView`. The timer is bound to this object, so it is
    // dropped if the controller goes first.
    QTimer::singleShot(0, this, [this] { emit focusInputRequested(); });
}

QCoro::Task<void> TaskNodeListController::rename(TaskTreeNodePtr node, QString name)
{
    if (!node)
        co_return;
    QPointer<TaskNodeListController> self(this);
    auto stored = co_await storedItem(node->uuid());
    if (!self || !stored)
        co_return;
    stored->name = name;
    // The tree's copy takes the name too, so that it matches the row being written until the
    // reload replaces it.
    node->taskNode->name = name;
    co_await _taskService->updateTaskNode(*stored);
    if (self)
        co_await self->reload();
}

QCoro::Task<void> TaskNodeListController::deleteNode(TaskTreeNodePtr node)
{
    if (!node)
        co_return;
    QPointer<TaskNodeListController> self(this);
    const auto stored = co_await storedItems();
    if (!self)
        co_return;
    if (!stored.contains(node->uuid().toLower())) {
        co_await itemWasDeleted();
        co_return;
    }
    // The subtree as stored now: an item another writer put under it goes with it.
    QStringList uuids{node->uuid()};
    // Walks the subtree level by level while the list grows: deleting A, with B under A and C
    // under B, goes from A to A, B to A, B, C. The set keeps an item from being added twice, which
    // also ends the walk if parent ids form a circle. Ids are compared in lower case because
    // parent id and uuid may differ in case.
    QSet<QString> taken{node->uuid().toLower()};
    for (qsizetype at = 0; at < uuids.size(); ++at)
        for (const Item &item : stored)
            if (const QString key = item.uuid.toString().toLower();
                !taken.contains(key) && item.puuid && item.puuid->toLower() == uuids[at].toLower()) {
                taken.insert(key);
                uuids << item.uuid.toString();
            }
    // Terminals of task items are registered under the item's uuid.
    for (const auto &[id, terminal] : TerminalController::getAllInstances())
        if (terminal->isConnected && uuids.contains(id))
            terminal->close();
    co_await _taskService->deleteTaskNodeList(uuids);
    if (self)
        co_await self->reload();
}

bool TaskNodeListController::canMoveUp(int position) const
{
    if (position <= 0 || position >= visibleNodes.size())
        return false;
    // Neighbours are visible rows, not siblings. With the rows A, A1 (a child of A) and B, B
    // cannot move up because the row above it belongs to A; once A is collapsed, it can.
    return visibleNodes[position - 1]->parentNode() == visibleNodes[position]->parentNode();
}

bool TaskNodeListController::canMoveDown(int position) const
{
    if (position < 0 || position + 1 >= visibleNodes.size())
        return false;
    // In the same way an expanded item with children cannot move down, as the next row is its own
    // first child.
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
    const TaskTreeNodePtr movedNode = visibleNodes[position];
    const TaskItemPtr moved = movedNode->taskNode;
    const TaskItemPtr neighbour = visibleNodes[position + step]->taskNode;
    const auto parent = movedNode->parentNode();
    // Collected before the wait, as the tree may be rebuilt during it; the pointers keep these
    // items alive.
    QList<TaskItemPtr> siblings;
    for (const auto &sibling : parent ? parent->children : rootNodes)
        siblings << sibling->taskNode;
    // Written on the rows as stored now, so a rename or a deletion made meanwhile stays.
    ++_generation;
    QPointer<TaskNodeListController> self(this);
    auto stored = co_await storedItems();
    if (!self)
        co_return;
    const auto storedOf = [&stored](const TaskItemPtr &item) { return stored.find(item->uuid.toString().toLower()); };
    // Both rows must still exist, otherwise there is nothing to trade with and no number is
    // written.
    if (storedOf(moved) == stored.end() || storedOf(neighbour) == stored.end()) {
        co_await itemWasDeleted();
        co_return;
    }
    const qint64 movedKey = orderKey(*moved);
    const qint64 neighbourKey = orderKey(*neighbour);
    QList<Item> items;
    // Example: A, B and C all have key 0 and C moves up. They first take 0, 1 and 2, then B and C
    // swap, which gives A 0, C 1, B 2. Siblings deleted meanwhile are left out of the write.
    if (movedKey == neighbourKey) {
        // Two keys alike (rows stored before items were numbered) trade
        // nothing: the siblings first take their shown places, then the two swap.
        for (qsizetype i = 0; i < siblings.size(); ++i)
            siblings[i]->orderIndex = i;
        std::swap(moved->orderIndex, neighbour->orderIndex);
        for (const auto &sibling : siblings)
            if (auto it = storedOf(sibling); it != stored.end()) {
                it->orderIndex = sibling->orderIndex;
                items << *it;
            }
        co_await _taskService->updateTaskNodeList(std::move(items));
    } else {
        // With different keys only two rows change: 4 and 7 become 7 and 4, and the other siblings
        // keep their numbers.
        moved->orderIndex = neighbourKey;
        neighbour->orderIndex = movedKey;
        Item movedRow = *storedOf(moved);
        Item neighbourRow = *storedOf(neighbour);
        movedRow.orderIndex = neighbourKey;
        neighbourRow.orderIndex = movedKey;
        co_await _taskService->updateTaskNode(std::move(movedRow));
        if (!self)
            co_return;
        co_await self->_taskService->updateTaskNode(std::move(neighbourRow));
    }
    if (self)
        co_await self->reload();
}

QCoro::Task<void> TaskNodeListController::moveTaskNodeByDrag(TaskTreeNodePtr target, TaskTreeNodePtr dragged,
                                                             DragPosition position)
{
    // The nodes are rearranged in memory first; the numbering below reads the new order and the
    // new parent from them. With `none` the order stays as it is.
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

// Numbers the tree depth first, starting again at 0 in each list of siblings: roots A and B, with
// X and Y under A, get A 0, X 0, Y 1, B 1. The parent id is written as well, which is how a drag
// to another parent gets stored. Callers bump the generation before calling, as this suspends.
QCoro::Task<void> TaskNodeListController::updateTaskNodeOrder()
{
    QList<TaskTreeNodePtr> numbered;
    // A named `std::function` taken by reference lets the lambda call itself.
    std::function<void(const QList<TaskTreeNodePtr> &, const std::optional<QString> &)> number;
    number = [&](const QList<TaskTreeNodePtr> &siblings, const std::optional<QString> &parentUuid) {
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const auto &node = siblings[i];
            node->taskNode->orderIndex = i;
            node->taskNode->puuid = parentUuid;
            numbered << node;
            if (node->hasChildren())
                number(node->children, node->uuid());
        }
    };
    number(rootNodes, std::nullopt);
    if (numbered.isEmpty())
        co_return;
    // The places go onto the rows as stored now: what another writer changed meanwhile
    // stays, and a row deleted meanwhile is not written.
    QPointer<TaskNodeListController> self(this);
    auto stored = co_await storedItems();
    if (!self)
        co_return;
    QList<Item> items;
    items.reserve(numbered.size());
    for (const auto &node : numbered)
        if (auto it = stored.find(node->uuid().toLower()); it != stored.end()) {
            // Set outright, because the merge in `storedItems` carries over only what differs from
            // the last load. An item loaded at 2 and still at 2 here must be written as 2 even if
            // the stored row now says 5.
            it->orderIndex = node->taskNode->orderIndex;
            it->puuid = node->taskNode->puuid;
            items << *it;
        }
    if (items.isEmpty())
        co_return;
    co_await _taskService->updateTaskNodeList(std::move(items));
}

} // namespace tavrio
