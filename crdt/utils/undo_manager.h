/*
 * Declares the undo manager together with the stack items it records and the small stack that
 * holds them. The handler fills the two stacks from finished transactions, and undo and redo drain
 * them through popStackItem, each feeding the other. Listeners hear of items being added,
 * extended, popped or cleared.
 */
#pragma once

#include "crdt/utils/any.h"
#include "crdt/utils/delete_set.h"
#include "crdt/utils/listener_map.h"
#include "crdt/utils/origin.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace base {
class Clock;
}

namespace crdt {

class AbstractType;
class Item;
class Transaction;
class YArray;
class YDoc;

enum class OperationType { undo, redo };

// One undoable step: the id ranges that its transactions inserted and deleted. It holds no
// content, so the items themselves must stay in the document's store.
struct StackItem
{
    AnyMap meta;
    DeleteSet deletions;
    DeleteSet insertions;
};

struct StackEventArgs
{
    OperationType operation;
};

// Last-in first-out over a double-ended queue.
template<class T>
class QueueStack
{
public:
    void push(T v) { _items.push_back(std::move(v)); }
    // The stack must not be empty, and the same holds for peek; check isNotEmpty first.
    T pop()
    {
        T v = std::move(_items.back());
        _items.pop_back();
        return v;
    }
    T &peek() { return _items.back(); }
    bool isNotEmpty() const { return !_items.empty(); }
    void clear() { _items.clear(); }
    auto begin() { return _items.begin(); }
    auto end() { return _items.end(); }

private:
    std::deque<T> _items;
};

// Records changes of its scope as stack items and reverts them. Changes
// within the capture timeout of each other form one item.
class UndoManager final
{
public:
    using DeleteFilter = std::function<bool(Item *)>;

    UndoManager(std::vector<AbstractType *> scope, DeleteFilter deleteFilter, std::vector<Origin> trackedOrigins,
                base::Clock *clock = nullptr);
    ~UndoManager();
    UndoManager(const UndoManager &) = delete;
    UndoManager &operator=(const UndoManager &) = delete;

    static std::unique_ptr<UndoManager> create(YArray *scope, base::Clock *clock = nullptr);

    // Registered with the document by the constructor and called for each transaction, including
    // those of undo and redo.
    void afterTransactionHandler(Transaction &tr);
    // The stack item applied, or none when nothing could be applied.
    std::shared_ptr<StackItem> undo();
    std::shared_ptr<StackItem> redo();
    bool canUndo() const { return _undoStack.isNotEmpty(); }
    bool canRedo() const { return _redoStack.isNotEmpty(); }
    // Measured from zero, the gap to the next change exceeds the timeout with an ordinary clock,
    // so that change gets an item of its own.
    void stopCapturing() { _lastChange = 0; }
    void clear();
    bool isParentOf(const AbstractType *type, const Item *item) const;
    // The stack and the operation must belong together, since the operation alone chooses the flag
    // that the handler reads.
    std::shared_ptr<StackItem> popStackItem(QueueStack<std::shared_ptr<StackItem>> &stack, OperationType operation);

    bool undoing() const { return _undoing; }
    bool redoing() const { return _redoing; }
    QueueStack<std::shared_ptr<StackItem>> &undoStack() { return _undoStack; }
    QueueStack<std::shared_ptr<StackItem>> &redoStack() { return _redoStack; }

    // Set from the moment an item is applied until the popped listeners have run, otherwise null.
    std::shared_ptr<StackItem> currentStackItem;
    ListenerList<const StackEventArgs &> addedListeners;
    ListenerList<const StackEventArgs &> updatedListeners;
    ListenerList<const StackEventArgs &> poppedListeners;
    // Receives false and true when the redo stack has been emptied.
    ListenerList<bool, bool> clearedListeners;

    // Key under which every undo manager registers its capture.
    static const void *listenerKey();

private:
    bool inScope(const Item *item) const;
    bool isTracked(const Origin &origin) const;
    qint64 nowMs() const;
    // The last argument receives the insertions of the stack item being applied.
    Item *redoItem(Transaction &tr, Item *item, const std::vector<Item *> &redoItems,
                   const DeleteSet &itemsToDelete);

    // Plain pointers that do not keep the types alive.
    std::vector<AbstractType *> _scope;
    DeleteFilter _deleteFilter;
    std::vector<Origin> _trackedOrigins;
    QueueStack<std::shared_ptr<StackItem>> _undoStack;
    QueueStack<std::shared_ptr<StackItem>> _redoStack;
    bool _undoing = false;
    bool _redoing = false;
    YDoc *_doc = nullptr;
    // Time of the last plain edit in milliseconds; undo sets it to zero, and redo leaves it alone.
    qint64 _lastChange = 0;
    qint64 _captureTimeout = 500;
    // Null means the current global clock is used.
    base::Clock *_clock = nullptr;
};

} // namespace crdt
