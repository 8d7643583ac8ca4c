/*
 * Defines the undo history: a list of steps with a cursor, where each step stores node records
 * from before and after an edit. The manager picks the step, and the step itself changes the map
 * through the controller.
 */
#pragma once

#include "mindmap/data/mind_node.h"

#include <vector>

namespace mindmap {

class MindMapController;

struct UpdateInfo
{
    // The "after" records come first here and the "before" ones second, the reverse of the fields
    // below.
    UpdateInfo(std::vector<MindNodeInfo> after, std::vector<MindNodeInfo> before, qint64 timeMs,
               bool composing = false)
        : time(timeMs), hasComposing(composing), oldInfos(std::move(before)), newInfos(std::move(after)) {}

    qint64 time;
    bool hasComposing;
    std::vector<MindNodeInfo> oldInfos;
    std::vector<MindNodeInfo> newInfos;
};

struct NodeDelta
{
    // Decides how updates are replayed: true takes the nodes out and inserts them at their
    // recorded places, false overwrites their records where they stand.
    bool isDragMove = false;
    std::optional<std::vector<MindNodeInfo>> addedNodes;
    std::optional<std::vector<MindNodeInfo>> deletedNodes;
    std::optional<std::vector<UpdateInfo>> updates;

    void undo(MindMapController &controller) const;
    void redo(MindMapController &controller) const;
    static void insertNodes(MindMapController &controller, const std::vector<MindNodeInfo> &records);
};

class UndoManager
{
public:
    explicit UndoManager(MindMapController &controller) : _controller(controller) {}

    void add(NodeDelta step);
    void onUpdateContent(bool isInit);
    void onUpdateNode(UpdateInfo update);
    bool mergeUpdateToCurrent(const UpdateInfo &update);
    void onAddNodes(const std::vector<MindNodePtr> &nodes);
    void onDeleteNodes(const std::vector<MindNodePtr> &nodes);
    void onDragMove(std::vector<UpdateInfo> updates);
    void undo();
    void redo();

    bool canUndo() const { return currentIndex >= 0; }
    bool canRedo() const { return currentIndex < int(steps.size()) - 1; }

    std::vector<NodeDelta> steps;
    // The last applied step, or -1 when there is nothing to undo; later steps can be redone.
    int currentIndex = -1;

private:
    void dropRedoTail();
    MindMapController &_controller;
};

} // namespace mindmap
