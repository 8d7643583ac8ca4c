#pragma once

#include "editor/crdt/ys_block.h"
#include "editor/crdt/ys_cursor.h"
#include "editor/state/cursor_position.h"
#include "editor/state/select_state.h"

#include "crdt/utils/function_ref.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace base {
class Clock;
}

namespace crdt {
class Transaction;
class UndoManager;
class YArray;
class YEvent;
class YDoc;
class YMap;
} // namespace crdt

namespace editor {

struct SelectIndex
{
    qint64 start = -1;
    qint64 end = -1;
};

struct YsSelection
{
    std::optional<YsCursor> start;
    std::optional<YsCursor> end;
};

// The document's block list: one YsBlock per map of the root array
// "blocks", the undo manager over that array and the caret in CRDT form.
class YsTree final
{
public:
    YsTree(BlockHost &host, crdt::YDoc &doc, base::Clock *clock = nullptr);
    ~YsTree();

    void init();
    void buildBlocks();
    void transact(crdt::FunctionRef<void(crdt::Transaction &)> action);
    // Closes the undo step: the next change opens a new one.
    void record();
    void undo();
    void redo();
    bool canUndo() const;
    bool canRedo() const;

    void replaceYsBlock(qint64 index, qint64 count, const std::vector<std::shared_ptr<crdt::YMap>> &maps);
    void insertYsBlocks(qint64 index, const std::vector<std::shared_ptr<crdt::YMap>> &maps);
    // The same right after a block map already in the document, without
    // counting the blocks before it.
    void insertYsBlocksAfter(const crdt::YMap &previous, const std::vector<std::shared_ptr<crdt::YMap>> &maps);
    void deleteYsBlocks(qint64 index);
    bool isBlockEmpty(qint64 index) const;

    std::optional<CursorPosition> getEditCursorPosition(const std::optional<YsCursor> &cursor);
    void applyCursorToEditor();
    // Pushes the tree's selection into the editor's selection state.
    void applySelectionToEditor();
    // Mirrors the editor's selection; the selection state calls it on change.
    void onSelectChanged();
    SelectIndex getSelectBlockIndex() const;
    bool hasSelect() const { return selection && selection->start && selection->end; }
    // The CRDT form of an editor caret; none without block or position.
    std::optional<YsCursor> createYsCursor(const std::optional<CursorPosition> &position);

    crdt::YDoc &document() { return _doc; }
    crdt::YArray &rootArray() const;
    std::shared_ptr<crdt::YMap> blockMap(qint64 index) const;
    BlockHost &host() { return _host; }
    bool initialised() const { return _initialised; }
    qint64 takeBuildNumber() { return _buildCounter++; }

    std::vector<YsBlockPtr> blocks;
    std::optional<YsCursor> cursor;
    std::optional<YsCursor> changeCursor;
    std::optional<YsSelection> selection;
    // The editor's selection, set by the controller that owns both.
    SelectState *selectState = nullptr;
    // Called after a block map changed (the view refreshes its caret).
    std::function<void()> onBlockUpdated;
    // Called after the block list was rebuilt (the view lays out again).
    std::function<void()> onBlocksBuilt;

private:
    void updateChangedBlocks(const std::vector<std::shared_ptr<crdt::YEvent>> &events);
    void updateChangeCursor(const std::vector<std::shared_ptr<crdt::YEvent>> &events);
    void afterUndoRedo();

    BlockHost &_host;
    crdt::YDoc &_doc;
    base::Clock *_clock;
    std::shared_ptr<crdt::YArray> _root;
    std::unique_ptr<crdt::UndoManager> _undo;
    bool _initialised = false;
    // The array changed since the block list was last rebuilt.
    bool _blocksStale = true;
    qint64 _buildCounter = 0;
};

} // namespace editor
