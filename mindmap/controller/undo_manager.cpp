/*
 * Records edits as steps and replays them backwards or forwards on the live map. Steps hold node
 * records and find their nodes by uuid at replay, because a node put back is a new object built
 * from its record. An edit enters through one of the on... methods, which either folds it into the
 * current step or adds a new one. Adding or folding discards the undone steps.
 */
#include "mindmap/controller/undo_manager.h"

#include "mindmap/controller/mind_map_controller.h"

#include <algorithm>

namespace mindmap {

namespace {

// Whole subtrees are stored, since putting a node back has only these records to build from.
std::vector<MindNodeInfo> subtreeRecords(const std::vector<MindNodePtr> &nodes)
{
    std::vector<MindNodeInfo> out;
    for (const auto &n : nodes) {
        auto records = n->subtreeInfos();
        out.insert(out.end(), records.begin(), records.end());
    }
    return out;
}

MindNodePtr find(MindMapController &c, const std::optional<QString> &uuid)
{
    return uuid ? c.getNodeByUuid(*uuid) : nullptr;
}

void removeNode(MindMapController &c, const std::optional<QString> &uuid)
{
    if (auto node = find(c, uuid))
        node->deleteFromParent();
}

// Puts a record onto a live node. On redo the stored size belongs to the old
// content, so the node is measured again.
void applyRecord(const MindNodePtr &node, const MindNodeInfo &record, bool remeasure)
{
    *node->info = record;
    node->widgetSize.reset();
    if (remeasure)
        node->markNeedLayout();
    node->notify();
}

// Siblings go back in ascending index order, so each lands where it was
// whatever order they were selected in.
std::vector<const UpdateInfo *> byOldIndex(const std::vector<UpdateInfo> &updates)
{
    std::vector<const UpdateInfo *> out;
    for (const auto &u : updates)
        out.push_back(&u);
    // With B (1) and C (2) moved out of A B C D, A D is left: B at 1, then C at 2 restores the
    // order, while C first would end as A B D C.
    std::stable_sort(out.begin(), out.end(), [](const UpdateInfo *a, const UpdateInfo *b) {
        const qint64 ia = a->oldInfos.empty() ? 0 : a->oldInfos.front().index.value_or(0);
        const qint64 ib = b->oldInfos.empty() ? 0 : b->oldInfos.front().index.value_or(0);
        return ia < ib;
    });
    return out;
}

} // namespace

// Each parent is looked up in the live map, so a parent's record must come before its children's.
// A record with no parent id, or whose parent is not found, is skipped; a missing index counts as
// 0.
void NodeDelta::insertNodes(MindMapController &controller, const std::vector<MindNodeInfo> &records)
{
    for (const auto &record : records) {
        auto parent = find(controller, record.parentId);
        if (!parent)
            continue;
        auto node = MindNode::create(record, parent->depth + 1);
        parent->insert(int(record.index.value_or(0)), node);
    }
}

void NodeDelta::undo(MindMapController &c) const
{
    if (addedNodes)
        for (const auto &r : *addedNodes)
            removeNode(c, r.uuid);
    if (deletedNodes)
        insertNodes(c, *deletedNodes);
    if (!updates)
        return;
    // All moved nodes leave the tree before any goes back, so none still at its new place shifts
    // the stored indexes. The first record of an update names the node to take out.
    if (isDragMove) {
        for (const auto &u : *updates)
            if (!u.newInfos.empty())
                removeNode(c, u.newInfos.front().uuid);
        for (const UpdateInfo *u : byOldIndex(*updates))
            insertNodes(c, u->oldInfos);
        return;
    }
    // Backwards, so a node listed twice ends at its first "before" record.
    for (auto u = updates->rbegin(); u != updates->rend(); ++u)
        for (size_t i = std::min(u->newInfos.size(), u->oldInfos.size()); i-- > 0;)
            if (auto node = find(c, u->newInfos[i].uuid))
                applyRecord(node, u->oldInfos[i], false);
}

void NodeDelta::redo(MindMapController &c) const
{
    if (addedNodes)
        insertNodes(c, *addedNodes);
    if (deletedNodes)
        for (const auto &r : *deletedNodes)
            removeNode(c, r.uuid);
    if (!updates)
        return;
    if (isDragMove) {
        for (const auto &u : *updates)
            if (!u.oldInfos.empty())
                removeNode(c, u.oldInfos.front().uuid);
        for (const auto &u : *updates)
            insertNodes(c, u.newInfos);
        return;
    }
    // Forwards, so a node listed twice ends at its last "after" record. Records are paired by
    // position, and those without a partner are left alone.
    for (const auto &u : *updates)
        for (size_t i = 0; i < u.newInfos.size() && i < u.oldInfos.size(); ++i)
            if (auto node = find(c, u.oldInfos[i].uuid))
                applyRecord(node, u.newInfos[i], true);
}

// Steps past currentIndex are the undone ones: with three steps and currentIndex 0, the last two
// go, and at -1 all go.
void UndoManager::dropRedoTail()
{
    if (currentIndex < int(steps.size()) - 1)
        steps.erase(steps.begin() + (currentIndex + 1), steps.end());
}

void UndoManager::add(NodeDelta step)
{
    // The tail must go before the push, or currentIndex would not land on the new step.
    dropRedoTail();
    steps.push_back(std::move(step));
    ++currentIndex;
}

void UndoManager::onUpdateContent(bool isInit)
{
    // A first load empties the history, so undo cannot reach back past it.
    if (isInit) {
        steps.clear();
        currentIndex = -1;
        return;
    }
    add(NodeDelta{});
}

// Folds an edit into the current step when both change the same single node; returns false, with
// nothing changed, when they cannot be joined.
bool UndoManager::mergeUpdateToCurrent(const UpdateInfo &u)
{
    if (currentIndex < 0 || currentIndex >= int(steps.size()))
        return false;
    if (u.oldInfos.size() != 1 || u.newInfos.size() != 1)
        return false;
    auto &step = steps[size_t(currentIndex)];
    if (!step.updates || step.updates->size() != 1)
        return false;
    UpdateInfo &f = step.updates->front();
    if (f.newInfos.size() != 1 || f.oldInfos.size() != 1)
        return false;
    if (f.oldInfos.front().uuid != u.oldInfos.front().uuid || f.newInfos.front().uuid != u.newInfos.front().uuid)
        return false;
    // The time stays that of the step's first edit: edits at 0, 300 and 600 ms give two steps, as
    // 600 - 0 is over 500. A step begun while composing has no limit.
    if (!f.hasComposing && u.time - f.time > 500)
        return false;
    // The old record is kept, so one undo goes back to before the first of the joined edits.
    f.newInfos = u.newInfos;
    return true;
}

void UndoManager::onUpdateNode(UpdateInfo update)
{
    if (mergeUpdateToCurrent(update)) {
        // The undone steps followed the state before this edit, so they go even though no step is
        // added.
        dropRedoTail();
        return;
    }
    NodeDelta step;
    step.updates = std::vector<UpdateInfo>{std::move(update)};
    add(std::move(step));
}

void UndoManager::onAddNodes(const std::vector<MindNodePtr> &nodes)
{
    NodeDelta step;
    step.addedNodes = subtreeRecords(nodes);
    add(std::move(step));
}

void UndoManager::onDeleteNodes(const std::vector<MindNodePtr> &nodes)
{
    NodeDelta step;
    step.deletedNodes = subtreeRecords(nodes);
    add(std::move(step));
}

void UndoManager::onDragMove(std::vector<UpdateInfo> updates)
{
    NodeDelta step;
    step.isDragMove = true;
    step.updates = std::move(updates);
    add(std::move(step));
}

void UndoManager::undo()
{
    if (currentIndex < 0)
        return;
    steps[size_t(currentIndex)].undo(_controller);
    --currentIndex;
}

void UndoManager::redo()
{
    if (currentIndex >= int(steps.size()) - 1)
        return;
    // currentIndex names the last applied step, so it moves up before the replay, where undo moves
    // it down after.
    ++currentIndex;
    steps[size_t(currentIndex)].redo(_controller);
}

} // namespace mindmap
