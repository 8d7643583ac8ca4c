/*
 * Turns finished document transactions into stack items and plays them back in reverse. The
 * document calls the handler after a transaction, and a tracked change that touches the scope is
 * recorded as ranges of inserted and deleted ids. Undo and redo share one routine that pops an
 * item, re-creates what it deleted and deletes what it inserted, in a transaction whose origin is
 * the manager itself. That transaction comes back to the same handler, where the undoing and
 * redoing flags decide which stack receives the inverse item.
 */
#include "crdt/utils/undo_manager.h"

#include "base/clock.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/types/y_array.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <algorithm>
#include <stdexcept>

namespace crdt {

// Only the address of the static matters: it is the same on every call and so identifies the
// registration in the document's listener table.
const void *UndoManager::listenerKey()
{
    static const char key = 0;
    return &key;
}

UndoManager::UndoManager(std::vector<AbstractType *> scope, DeleteFilter deleteFilter,
                         std::vector<Origin> trackedOrigins, base::Clock *clock)
    : _scope(std::move(scope)), _deleteFilter(std::move(deleteFilter)), _trackedOrigins(std::move(trackedOrigins)),
      _clock(clock)
{
    // The manager has to track itself, or the handler would ignore its own transactions and an
    // undo would leave nothing to redo.
    _trackedOrigins.push_back(Origin::object(this));
    // The document comes from the first scope type alone, so that type must already be integrated
    // into one.
    if (_scope.empty() || !_scope.front()->doc)
        throw std::invalid_argument("scope type must belong to a document");
    _doc = _scope.front()->doc;
    _doc->_onAfterTransaction.set(listenerKey(), [this](Transaction &tr) { afterTransactionHandler(tr); });
}

UndoManager::~UndoManager() = default;

std::unique_ptr<UndoManager> UndoManager::create(YArray *scope, base::Clock *clock)
{
    // The filter lets undo delete any item, and the empty origin makes transactions started
    // without an origin count as tracked.
    return std::make_unique<UndoManager>(
        std::vector<AbstractType *>{scope}, [](Item *) { return true; }, std::vector<Origin>{Origin()}, clock);
}

qint64 UndoManager::nowMs() const
{
    return (_clock ? *_clock : base::Clock::current()).nowMs();
}

bool UndoManager::isParentOf(const AbstractType *type, const Item *item) const
{
    // Climbs from the item to the type that holds it, then to the item that holds that type. A
    // root type has no item, which ends the loop.
    while (item) {
        if (item->parent == type)
            return true;
        item = item->parent->item;
    }
    return false;
}

bool UndoManager::inScope(const Item *item) const
{
    for (AbstractType *type : _scope) {
        if (isParentOf(type, item))
            return true;
    }
    return false;
}

// An origin matches by equality, or by its type when the tracked entry is of the class kind. An
// empty origin can match by equality only.
bool UndoManager::isTracked(const Origin &origin) const
{
    for (const Origin &o : _trackedOrigins) {
        if (o == origin)
            return true;
        if (!origin.isNone() && o.kind() == Origin::Kind::Class && origin.type() && *o.type() == *origin.type())
            return true;
    }
    return false;
}

void UndoManager::afterTransactionHandler(Transaction &tr)
{
    bool touched = false;
    for (AbstractType *type : _scope) {
        if (tr.changedParentTypes.contains(type)) {
            touched = true;
            break;
        }
    }
    if (!touched || !isTracked(tr.origin))
        return;
    const bool undoing = _undoing;
    const bool redoing = _redoing;
    // The inverse of an undo belongs on the redo stack; plain edits and redos both land on the
    // undo stack.
    auto &stack = undoing ? _redoStack : _undoStack;
    // An undo resets the capture time so that the next edit does not merge into an older item. A
    // fresh edit drops the redo stack, while a redo must keep the entries still waiting there.
    if (undoing)
        stopCapturing();
    else if (!redoing)
        clear();

    // A delete set serves here as a plain set of id ranges. A client whose clock went from 10 to
    // 15 adds the range starting at 10 with length 5.
    DeleteSet insertions;
    for (const auto &entry : tr.afterState) {
        const qint64 before = tr.beforeClock(entry.first);
        if (entry.second > before)
            insertions.add(entry.first, before, entry.second - before);
    }
    const qint64 now = nowMs();
    bool pushed = false;
    // With the 500 ms timeout, edits at 1000 and 1400 share an item, and one at 1900 starts
    // another because the gap is counted from the latest edit. Undo and redo never merge, so each
    // has exactly one inverse item.
    if (now - _lastChange >= _captureTimeout || !stack.isNotEmpty() || undoing || redoing) {
        auto item = std::make_shared<StackItem>();
        item->deletions = tr.deleteSet;
        item->insertions = std::move(insertions);
        stack.push(item);
        pushed = true;
    } else {
        auto &top = stack.peek();
        top->deletions = DeleteSet::merge({&top->deletions, &tr.deleteSet});
        top->insertions = DeleteSet::merge({&top->insertions, &insertions});
    }
    if (!undoing && !redoing)
        _lastChange = now;
    // Marks the deleted items in scope as kept, because redoItem later copies their content.
    tr.deleteSet.iterateDeletedStructs(tr, [this](AbstractStruct *s) {
        if (s->isItem() && inScope(static_cast<Item *>(s)))
            static_cast<Item *>(s)->setKeep(true);
    });
    const StackEventArgs args{undoing ? OperationType::redo : OperationType::undo};
    if (pushed)
        addedListeners.invoke(args);
    else
        updatedListeners.invoke(args);
}

// Empties the redo stack only; the undo stack stays as it is. The keep marks are taken back first,
// while the stack items still know which ranges they cover.
void UndoManager::clear()
{
    if (!_redoStack.isNotEmpty())
        return;
    _doc->transact([this](Transaction &tr) {
        for (auto &stackItem : _redoStack) {
            stackItem->deletions.iterateDeletedStructs(tr, [this](AbstractStruct *s) {
                if (s->isItem() && inScope(static_cast<Item *>(s)))
                    static_cast<Item *>(s)->setKeep(false);
            });
        }
    });
    _redoStack.clear();
    clearedListeners.invoke(false, true);
}

std::shared_ptr<StackItem> UndoManager::undo()
{
    return popStackItem(_undoStack, OperationType::undo);
}

std::shared_ptr<StackItem> UndoManager::redo()
{
    return popStackItem(_redoStack, OperationType::redo);
}

static Item *itemAt(StructStore &store, Transaction &tr, const ID &id)
{
    // Asks for an item that starts exactly at the id, so an id in the middle of a longer run does
    // not yield the run's earlier units.
    AbstractStruct *s = store.getItemCleanStart(tr, id);
    return s->isItem() ? static_cast<Item *>(s) : nullptr;
}

// Re-creates a deleted item as a new copy under a new id and links the old one to it. Returns null
// when the parent cannot be brought back or a later map value stands in the way.
Item *UndoManager::redoItem(Transaction &tr, Item *item, const std::vector<Item *> &redoItems,
                            const DeleteSet &insertions)
{
    YDoc *doc = tr.doc;
    StructStore &store = doc->_store;
    // Already re-created, perhaps as the parent of an earlier item in the list, so the existing
    // copy is returned instead of a second one.
    if (item->redone())
        return itemAt(store, tr, *item->redone());
    Item *parentItem = item->parent->item;
    // A deleted parent must live again before its child can. It is re-created recursively, but
    // only if it belongs to the same stack item or already has a copy; the chain of copies then
    // leads to the newest one.
    if (parentItem && parentItem->deleted()) {
        const bool listed = std::find(redoItems.begin(), redoItems.end(), parentItem) != redoItems.end();
        if (!parentItem->redone() && (!listed || !redoItem(tr, parentItem, redoItems, insertions)))
            return nullptr;
        while (parentItem && parentItem->redone())
            parentItem = itemAt(store, tr, *parentItem->redone());
        if (!parentItem)
            return nullptr;
    }
    AbstractType *parentType = item->parent;
    if (parentItem) {
        auto *ct = parentItem->content().as<ContentType>();
        if (!ct)
            return nullptr;
        parentType = ct->type.get();
    }
    // Follows a candidate's redone copies until one lives under the parent item.
    auto trace = [&](Item *candidate) -> Item * {
        Item *t = candidate;
        while (t && t->parent->item != parentItem)
            t = t->redone() ? itemAt(store, tr, *t->redone()) : nullptr;
        return t;
    };
    Item *left = nullptr;
    Item *right = nullptr;
    if (!item->parentSub) {
        // Looks for the nearest neighbours that have a counterpart under the current parent. The
        // right search starts at the item itself: with A B C and B deleted, the copy goes between
        // A and the deleted B.
        for (Item *l = item->left; l; l = l->left) {
            if (Item *t = trace(l)) {
                left = t;
                break;
            }
        }
        for (Item *r = item; r; r = r->right) {
            if (Item *t = trace(r)) {
                right = t;
                break;
            }
        }
    } else if (!item->right) {
        left = parentType->map.value(*item->parentSub, nullptr);
    } else {
        // Steps over values that this same stack item inserted for the key. If another value still
        // follows, someone set the key later, and the old value is not restored over it.
        left = item;
        while (left->right && insertions.isDeleted(left->right->id()))
            left = left->right;
        while (left && left->redone())
            left = itemAt(store, tr, *left->redone());
        if (!left || left->parent->item != parentItem || left->right)
            return nullptr;
    }
    const ID nextId(doc->clientId, store.getState(doc->clientId));
    auto copy = Item::create(nextId, left, left ? OptID(left->lastId()) : std::nullopt, right,
                             right ? OptID(right->id()) : std::nullopt, parentType, item->parentSub,
                             item->content()->copy());
    // The link is what later lookups follow from the old id to the copy.
    item->setRedone(nextId);
    copy->setKeep(true);
    return Item::integrate(tr, std::move(copy));
}

std::shared_ptr<StackItem> UndoManager::popStackItem(QueueStack<std::shared_ptr<StackItem>> &stack,
                                                     OperationType operation)
{
    bool &flag = operation == OperationType::undo ? _undoing : _redoing;
    flag = true;
    // Clears the flag on each way out, exceptions included. It outlives the transact call, so the
    // flag is still set when the handler sees this transaction.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{flag};

    StructStore &store = _doc->_store;
    _doc->transact(
        [&](Transaction &tr) {
        // Items that turn out to change nothing are dropped, and the loop goes on to the next one
        // until something was applied or the stack is empty.
        while (stack.isNotEmpty() && !currentStackItem) {
            std::shared_ptr<StackItem> stackItem = stack.pop();
            std::vector<Item *> itemsToRedo;
            std::vector<Item *> itemsToDelete;
            bool performed = false;
            stackItem->insertions.iterateDeletedStructs(tr, [&](AbstractStruct *s) {
                if (!s->isItem())
                    return;
                auto *it = static_cast<Item *>(s);
                if (it->redone()) {
                    FollowRedoneResult r = store.followRedone(it->id());
                    it = r.item;
                    // The inserted item may have been re-created since. If the id maps 3 units
                    // into a copy that starts at clock 12, the part from clock 15 on is the one to
                    // delete.
                    if (it && r.diff > 0)
                        it = itemAt(store, tr, ID(it->id().client, it->id().clock + r.diff));
                }
                if (it && !it->deleted() && inScope(it))
                    itemsToDelete.push_back(it);
            });
            stackItem->deletions.iterateDeletedStructs(tr, [&](AbstractStruct *s) {
                // Content both inserted and deleted within this stack item did not exist before
                // it, so it is not brought back.
                if (s->isItem() && inScope(static_cast<Item *>(s)) && !stackItem->insertions.isDeleted(s->id()))
                    itemsToRedo.push_back(static_cast<Item *>(s));
            });
            for (Item *item : itemsToRedo) {
                if (redoItem(tr, item, itemsToRedo, stackItem->insertions))
                    performed = true;
            }
            // Runs backwards so that nested items collected after their container are deleted, and
            // shown to the filter, before it.
            for (auto it = itemsToDelete.rbegin(); it != itemsToDelete.rend(); ++it) {
                if (_deleteFilter(*it)) {
                    (*it)->deleteItem(tr);
                    performed = true;
                }
            }
            currentStackItem = performed ? stackItem : nullptr;
        }
        },
        Origin::object(this));
    // Listeners can still read the item through currentStackItem during the call; it is reset
    // afterwards so that the next pop enters its loop.
    std::shared_ptr<StackItem> applied = currentStackItem;
    if (applied) {
        poppedListeners.invoke(StackEventArgs{operation});
        currentStackItem.reset();
    }
    return applied;
}

} // namespace crdt
