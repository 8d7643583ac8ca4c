#pragma once

#include "crdt/structs/item_key.h"
#include "crdt/utils/delete_set.h"
#include "crdt/utils/origin.h"
#include "crdt/utils/struct_store.h"

#include <QString>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace crdt {

class AbstractType;
class UpdateEncoderV2;
class YDoc;
class YEvent;

// Keys changed in one type; `list` marks a change of its list part.
struct TypeChange
{
    // A transaction touches few keys of a type; a vector is cheaper to make
    // and drop on every keystroke than a hash set.
    std::vector<QString> keys;
    bool list = false;

    bool hasKey(const QString &key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }
    void addKey(const QString &key)
    {
        if (!hasKey(key))
            keys.push_back(key);
    }
};

using DocList = std::vector<std::shared_ptr<YDoc>>;

// One batch of changes of a document, with what it added, deleted and touched.
class Transaction final
{
public:
    Transaction(YDoc *doc, Origin origin);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void addChangedType(AbstractType *type, const ItemKey &parentSub);
    // The same for a change of the type's list part.
    void addChangedListType(AbstractType *type);
    // The list change of an in-place append. Kept out of changedTypes until
    // another change or the cleanup needs the table: typing changes one type
    // per transaction, and a transaction whose cleanup is skipped never
    // needs the table at all.
    void addAppendedType(AbstractType *type)
    {
        if (_appendedType != type) {
            flushAppendedType();
            _appendedType = type;
        }
    }
    // Drops a type whose holder was deleted in this transaction.
    void forgetChangedType(AbstractType *type);
    // Adds an event to the list of a type it reaches, in changedParentTypes.
    void addParentEvent(AbstractType *type, const std::shared_ptr<YEvent> &event);
    static void cleanupTransactions(std::vector<std::unique_ptr<Transaction>> &list, size_t i);
    static bool writeUpdateMessageFromTransaction(Transaction &tr, UpdateEncoderV2 &encoder);
    // Whether the item was created inside this transaction.
    bool adds(const AbstractStruct *s) const;
    qint64 beforeClock(qint64 client) const { return beforeState.value(client, 0); }
    // An append that grew the item before it instead of adding one; `at` is
    // the first clock it added. Undone by a split when events are built.
    void noteInPlaceAppend(ID at) { _inPlaceAppends.push_back(at); }
    // A struct joined the store; its neighbours may merge at cleanup.
    void noteStructAdded() { _structsAdded = true; }

    std::vector<ID> structsToMerge;
    YDoc *doc;
    Origin origin;
    DeleteSet deleteSet;
    StateVector beforeState;
    StateVector afterState;
    OrderedMap<AbstractType *, TypeChange> changedTypes;
    OrderedMap<AbstractType *, std::vector<std::shared_ptr<YEvent>>> changedParentTypes;
    DocList addedSubdocs;
    DocList removedSubdocs;
    DocList loadedSubdocs;

private:
    friend class YDoc;

    // A document reuses a finished transaction for the next one, so the
    // tables below keep their capacity instead of being allocated anew.
    void restart(const Origin &origin);
    void release();
    // Whether cleanup has nothing to do: no struct added, split or deleted,
    // no subdocument and nobody to tell. Only in-place appends change a
    // document this way, and they already grew the item the merge would make.
    bool cleanupIsTrivial() const;
    // What release() does for a transaction cleanupIsTrivial() held for.
    void releaseTrivial();
    TypeChange &changeOf(AbstractType *type);
    void flushAppendedType()
    {
        if (_appendedType)
            recordAppendedType();
    }
    void recordAppendedType();
    bool eventsObserved() const;
    // Splits the items grown by in-place appends where each append began, so
    // events see the inserted items they would have seen otherwise; the merge
    // after the events joins them again.
    void splitInPlaceAppends();

    // One entry per type with deep handlers to call, filled during cleanup.
    struct DeepCall
    {
        AbstractType *type = nullptr;
        size_t parentEntry = 0;
        std::vector<std::shared_ptr<YEvent>> sorted;
        bool useSorted = false;
    };
    std::vector<AbstractType *> _observedTypes;
    // Emptied event lists of finished transactions, reused by changedParentTypes.
    std::vector<std::vector<std::shared_ptr<YEvent>>> _spareEventLists;
    std::vector<DeepCall> _deepCalls;
    std::vector<ID> _inPlaceAppends;
    bool _structsAdded = false;
    AbstractType *_appendedType = nullptr;
    // The after state of the transaction this object ran before, so the next
    // cleanup overwrites clocks in place instead of building the table anew.
    StateVector _previousAfterState;
};

} // namespace crdt
