/*
 * Records what a batch of changes touched and, once it ends, runs the cleanup: observers first,
 * then collection and merging of structs, then update and subdocument listeners. Changes are
 * judged against the clocks taken at the start, in beforeState; cleanup takes afterState from the
 * store. An in-place append is held aside as a single pending type and flushed into changedTypes
 * before anything else reads or edits that table in full. Finished transactions are emptied but
 * keep their buffers, so restart can run them again.
 */
#include "crdt/utils/transaction.h"

#include "crdt/encoding/encoding_utils.h"
#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <algorithm>
#include <exception>

namespace crdt {

Transaction::Transaction(YDoc *doc, Origin origin)
    : doc(doc), origin(std::move(origin)), beforeState(doc->_store.getStateVector())
{
}

Transaction::~Transaction() = default;

void Transaction::restart(const Origin &o)
{
    // Skips the assignment when both origins are none.
    if (!o.isNone() || !origin.isNone())
        origin = o;
    doc->_store.writeStateVector(beforeState);
}

void Transaction::release()
{
    // Members go in the order a destructor would take them.
    loadedSubdocs.clear();
    removedSubdocs.clear();
    addedSubdocs.clear();
    constexpr size_t kSpareEventLists = 8;
    for (auto &entry : changedParentTypes) {
        // Drops the events now but keeps the vector's buffer; up to eight such vectors wait for
        // addParentEvent to take them.
        entry.second.clear();
        if (_spareEventLists.size() < kSpareEventLists)
            _spareEventLists.push_back(std::move(entry.second));
    }
    changedParentTypes.clear();
    changedTypes.clear();
    // Parks the table, clocks included, so the next cleanup can swap it back and overwrite it.
    afterState.swap(_previousAfterState);
    afterState.clear();
    // beforeState is rewritten in place by the next restart.
    deleteSet.clients.clear();
    if (!origin.isNone())
        origin = Origin();
    structsToMerge.clear();
    _observedTypes.clear();
    _deepCalls.clear();
    _inPlaceAppends.clear();
    _structsAdded = false;
    _appendedType = nullptr;
}

bool Transaction::cleanupIsTrivial() const
{
    if (_structsAdded || !structsToMerge.empty() || !deleteSet.isEmpty() || !changedParentTypes.isEmpty()
        || !addedSubdocs.empty() || !removedSubdocs.empty() || !loadedSubdocs.empty())
        return false;
    if (doc->hasAfterAllTransactionsListeners() || doc->hasSubdocsChangedListeners())
        return false;
    // Changed types alone do not stop the shortcut, as long as nobody observes them.
    return !eventsObserved();
}

void Transaction::releaseTrivial()
{
    // The rest of release() finds its tables empty on this path, and so
    // does this table when only in-place appends ran.
    if (!changedTypes.isEmpty())
        changedTypes.clear();
    // Dropped without a flush, as nobody will read the changed types of this transaction.
    _appendedType = nullptr;
    _inPlaceAppends.clear();
    if (!origin.isNone())
        origin = Origin();
}

// Compares the struct's first clock with the client's state at the start: with state 10, a struct
// at 10 is new and one at 8 is not, even if it has since grown past 10. A client unknown at the
// start counts from 0, so its structs are all new.
bool Transaction::adds(const AbstractStruct *s) const
{
    return s->id().clock >= beforeClock(s->id().client);
}

void Transaction::recordAppendedType()
{
    AbstractType *type = _appendedType;
    // Cleared before recording, so the type cannot be flushed a second time.
    _appendedType = nullptr;
    addChangedListType(type);
}

void Transaction::forgetChangedType(AbstractType *type)
{
    // The type to forget may still be the pending one; without the flush it would enter the table
    // later, after the removal.
    flushAppendedType();
    changedTypes.remove(type);
}

void Transaction::addChangedType(AbstractType *type, const ItemKey &parentSub)
{
    flushAppendedType();
    Item *item = type->item;
    if (item) {
        const qint64 *before = beforeState.find(item->id().client);
        // A type whose holder was created or deleted in this transaction is not recorded, since
        // the change to the holder already covers it. A type without an item is recorded
        // regardless.
        if (!before || item->id().clock >= *before || item->deleted())
            return;
    }
    TypeChange &change = changeOf(type);
    if (parentSub)
        change.addKey(*parentSub);
    else
        change.list = true;
}

// Unlike addChangedType this does not flush, because the flush itself ends up here.
void Transaction::addChangedListType(AbstractType *type)
{
    if (Item *item = type->item) {
        const qint64 *before = beforeState.find(item->id().client);
        if (!before || item->id().clock >= *before || item->deleted())
            return;
    }
    changeOf(type).list = true;
}

TypeChange &Transaction::changeOf(AbstractType *type)
{
    // Most transactions change one type, many times over.
    if (changedTypes.isEmpty())
        return changedTypes.append(type, TypeChange());
    // Tries the entry added last before searching the table.
    auto &last = changedTypes.at(changedTypes.size() - 1);
    return last.first == type ? last.second : changedTypes[type];
}

void Transaction::addParentEvent(AbstractType *type, const std::shared_ptr<YEvent> &event)
{
    if (auto *events = changedParentTypes.find(type)) {
        events->push_back(event);
        return;
    }
    std::vector<std::shared_ptr<YEvent>> events;
    if (!_spareEventLists.empty()) {
        events = std::move(_spareEventLists.back());
        _spareEventLists.pop_back();
    }
    events.push_back(event);
    // Appending needs no duplicate check, as the search above missed.
    changedParentTypes.append(type, std::move(events));
}

bool Transaction::eventsObserved() const
{
    if (doc->transactionsObserved())
        return true;
    // The pending type is tested apart because cleanupIsTrivial can ask before it has reached
    // changedTypes.
    if (_appendedType && _appendedType->observed())
        return true;
    for (const auto &entry : changedTypes) {
        if (entry.first->observed())
            return true;
    }
    return false;
}

// Suppose an item at clock 0 grew from length 5 to 8. Its noted clock is 5, and the split there
// gives a right part starting at 5, which adds() takes for new, while the grown item as a whole
// would count as old.
void Transaction::splitInPlaceAppends()
{
    StructStore &store = doc->_store;
    for (const ID &at : _inPlaceAppends) {
        if (StructList *structs = store.structs(at.client))
            store.findIndexCleanStart(*this, *structs, at.clock);
    }
}

static void mergeAroundChanges(Transaction &tr, StructStore &store)
{
    for (const auto &entry : tr.afterState) {
        const qint64 client = entry.first;
        const qint64 beforeClock = tr.beforeClock(client);
        // No new clocks from this client. Past this point beforeClock lies inside the list, so the
        // search can find it.
        if (entry.second == beforeClock)
            continue;
        StructList *structs = store.structs(client);
        if (!structs || structs->empty())
            continue;
        qsizetype firstChange = StructStore::findIndexSS(*structs, beforeClock);
        // An item grown in place by an append is already what the merge
        // with its left neighbour would have made.
        if ((*structs)[size_t(firstChange)]->id().clock < beforeClock)
            ++firstChange;
        // Slot 0 has no left neighbour to merge with.
        firstChange = std::max<qsizetype>(firstChange, 1);
        // Goes from the end down, so a merge that removes a slot shifts only slots already
        // visited.
        for (qsizetype i = qsizetype(structs->size()) - 1; i >= firstChange; --i)
            DeleteSet::tryToMergeWithLeft(*structs, i);
    }
    for (const ID &id : tr.structsToMerge) {
        StructList *structs = store.structs(id.client);
        if (!structs || structs->empty())
            continue;
        qsizetype index;
        try {
            index = StructStore::findIndexSS(*structs, id.clock);
        } catch (...) {
            continue;
        }
        // Only the struct that starts at the id; a merged one is already gone.
        if ((*structs)[size_t(index)]->id().clock != id.clock)
            continue;
        // The right neighbour goes first: merging the struct itself into its left would shift the
        // slot at index + 1.
        if (index + 1 < qsizetype(structs->size()))
            DeleteSet::tryToMergeWithLeft(*structs, index + 1);
        if (index > 0)
            DeleteSet::tryToMergeWithLeft(*structs, index);
    }
}

// Cleans up transaction `i`, then calls itself for the next one in the list. Errors from observers
// and later steps do not cut the cleanup short: the first is kept and rethrown at the end, so the
// store still gets merged and the remaining transactions still get their turn.
void Transaction::cleanupTransactions(std::vector<std::unique_ptr<Transaction>> &list, size_t i)
{
    if (i >= list.size())
        return;
    YDoc *doc = list[i]->doc;
    // Stays valid if the list grows during the calls below, since the list holds pointers to the
    // transactions.
    Transaction &tr = *list[i];
    std::exception_ptr pending;

    // From here on changedTypes is complete, pending append included.
    tr.flushAppendedType();
    if (!tr.deleteSet.isEmpty())
        tr.deleteSet.sortAndMergeDeleteSet();
    // Takes back the table parked by release, so writeStateVector can overwrite it in place.
    if (tr.afterState.isEmpty())
        tr.afterState.swap(tr._previousAfterState);
    doc->_store.writeStateVector(tr.afterState);
    doc->_currentTransaction = nullptr;

    // The call list: observer hooks, type events, after-transaction
    // listeners, then the deep handlers collected while the events were made.
    // An error stops the rest of the list.
    std::vector<DeepCall> &deepCalls = tr._deepCalls;
    deepCalls.clear();
    // With nobody to hand them to, the events, their parent lists and the
    // listener calls are skipped.
    if (tr.eventsObserved()) {
        try {
            // Must come before any event is made, so that events find appended content as items of
            // its own.
            if (!tr._inPlaceAppends.empty())
                tr.splitInPlaceAppends();
            doc->invokeOnBeforeObserverCalls(tr);
            // Copy: observers may change types of a later transaction, never this map.
            std::vector<AbstractType *> &types = tr._observedTypes;
            types.clear();
            for (const auto &entry : tr.changedTypes)
                types.push_back(entry.first);
            for (AbstractType *type : types) {
                if (type->isDeletedNested())
                    continue;
                auto event = type->makeEvent(tr);
                if (!event)
                    continue;
                type->callTypeObservers(tr, event);
            }
            for (qsizetype e = 0; e < tr.changedParentTypes.size(); ++e) {
                auto &entry = tr.changedParentTypes.at(e);
                AbstractType *type = entry.first;
                if (type->isDeletedNested())
                    continue;
                // Set before the sort, which orders events by path length: the paths have to be
                // taken from this type.
                for (auto &event : entry.second) {
                    if (!event->target->isDeletedNested())
                        event->currentTarget = type;
                }
                DeepCall call;
                call.type = type;
                // An index rather than a pointer into the table, looked up again when the handlers
                // are called.
                call.parentEntry = size_t(e);
                // A single event needs no order of its own; the table's list is handed on as it is.
                if (entry.second.size() > 1) {
                    call.sorted = entry.second;
                    // Shallow events come first: path lengths 2, 0, 1 become 0, 1, 2. Events of
                    // equal depth keep the order they were added in.
                    std::stable_sort(call.sorted.begin(), call.sorted.end(),
                                     [](const auto &a, const auto &b) { return a->path().size() < b->path().size(); });
                    call.useSorted = true;
                }
                deepCalls.push_back(std::move(call));
            }
            doc->invokeOnAfterTransaction(tr);
            for (auto &call : deepCalls) {
                const std::vector<std::shared_ptr<YEvent>> &events =
                    call.useSorted ? call.sorted : tr.changedParentTypes.at(qsizetype(call.parentEntry)).second;
                // Events are shared by all ancestors; each handler sees paths from its own type.
                for (auto &event : events) {
                    // Set again because the collecting loop left each event pointing at the last
                    // type it was listed under.
                    if (!event->target->isDeletedNested())
                        event->currentTarget = call.type;
                }
                call.type->callDeepEventHandlerListeners(events);
            }
        } catch (...) {
            pending = std::current_exception();
        }
    }

    // Runs one step and holds back its error, unless an earlier one is already pending.
    auto keepGoing = [&](auto &&step) {
        try {
            step();
        } catch (...) {
            if (!pending)
                pending = std::current_exception();
        }
    };
    if (!tr.deleteSet.isEmpty()) {
        // Collection comes before both merges, so they work on the structs it leaves behind.
        if (doc->docOptions.gc)
            keepGoing([&] { tr.deleteSet.tryGcDeleteSet(doc->_store, [](Item *) { return true; }); });
        keepGoing([&] { tr.deleteSet.tryMergeDeleteSet(doc->_store); });
    }
    keepGoing([&] { mergeAroundChanges(tr, doc->_store); });
    if (doc->hasAfterAllTransactionsListeners()) {
        keepGoing([&] {
            std::vector<Transaction *> all;
            for (auto &t : list)
                all.push_back(t.get());
            doc->invokeAfterAllTransactions(all);
        });
    }
    // Comes after collecting and merging, so a listener that encodes the store reads it in its
    // merged form.
    keepGoing([&] { doc->invokeUpdateV2(tr); });
    const bool subdocWork = !tr.addedSubdocs.empty() || !tr.removedSubdocs.empty() || !tr.loadedSubdocs.empty()
                            || doc->hasSubdocsChangedListeners();
    if (subdocWork) {
        keepGoing([&] {
            // Additions come before removals, so a subdocument in both lists ends up outside the
            // document. The search keeps one already held from being added twice.
            for (auto &sub : tr.addedSubdocs) {
                if (std::find(doc->_subdocs.begin(), doc->_subdocs.end(), sub) == doc->_subdocs.end())
                    doc->_subdocs.push_back(sub);
            }
            for (auto &sub : tr.removedSubdocs) {
                auto it = std::find(doc->_subdocs.begin(), doc->_subdocs.end(), sub);
                if (it != doc->_subdocs.end())
                    doc->_subdocs.erase(it);
            }
            doc->invokeSubdocsChanged(tr.loadedSubdocs, tr.addedSubdocs, tr.removedSubdocs);
            // Destroyed after the listeners have run, so they get removed subdocuments before
            // destroy() is called on them.
            for (auto &sub : tr.removedSubdocs)
                sub->destroy();
        });
    }
    // The size is read here, so transactions queued while this one was cleaned up are included.
    // The deepest call hands the list back for reuse, and therefore `tr` must not be used after
    // this block.
    if (list.size() > i + 1) {
        keepGoing([&] { cleanupTransactions(list, i + 1); });
    } else {
        doc->recycleTransactions(list);
    }
    if (pending)
        std::rethrow_exception(pending);
}

// Returns false with nothing written when there are no deletions and no clock moved. A client at 5
// before and 8 after counts as changed, as does one absent before. Otherwise the structs since
// beforeState are written first, then the delete set.
bool Transaction::writeUpdateMessageFromTransaction(Transaction &tr, UpdateEncoderV2 &encoder)
{
    bool changed = !tr.deleteSet.isEmpty();
    if (!changed) {
        for (const auto &entry : tr.afterState) {
            const qint64 *before = tr.beforeState.find(entry.first);
            if (!before || *before != entry.second) {
                changed = true;
                break;
            }
        }
    }
    if (!changed)
        return false;
    tr.deleteSet.sortAndMergeDeleteSet();
    EncodingUtils::writeClientsStructs(encoder, tr.doc->_store, tr.beforeState);
    tr.deleteSet.write(encoder);
    return true;
}

} // namespace crdt
