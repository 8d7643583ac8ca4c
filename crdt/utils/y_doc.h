#pragma once

#include "crdt/utils/any.h"
#include "crdt/utils/function_ref.h"
#include "crdt/utils/listener_map.h"
#include "crdt/utils/origin.h"
#include "crdt/utils/struct_store.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc_options.h"

#include <functional>
#include <memory>
#include <vector>

namespace crdt {

class AbstractType;
class Item;
class YArray;

// A shared document: its client id, root types by name, transactions and
// update observers. The store, the open transaction and the listener tables
// are the library's own.
class YDoc : public std::enable_shared_from_this<YDoc>
{
public:
    explicit YDoc(YDocOptions options = YDocOptions());
    ~YDoc();
    YDoc(const YDoc &) = delete;
    YDoc &operator=(const YDoc &) = delete;

    static qint64 generateNewClientId();

    // Root type by name; a placeholder of another kind is taken over.
    template<class T>
    std::shared_ptr<T> get(const QString &name, const std::function<std::shared_ptr<T>()> &factory)
    {
        auto made = getImpl(
            name, [&] { return std::shared_ptr<AbstractType>(factory()); },
            [](AbstractType *t) { return dynamic_cast<T *>(t) != nullptr; },
            std::is_same_v<T, AbstractType>);
        return std::dynamic_pointer_cast<T>(made);
    }
    std::shared_ptr<YArray> getArray();
    QString findRootTypeKey(const AbstractType *type) const;
    void transact(FunctionRef<void(Transaction &)> fn, const Origin &origin = Origin())
    {
        // Inside an open transaction there is nothing to set up or clean up,
        // and an error reaches the caller as it would from the outer call.
        if (_currentTransaction)
            fn(*_currentTransaction);
        else
            transactOutermost(fn, origin);
    }
    AnyMap toJson() const;
    void destroy();
    Any meta() const { return Any(); }

    // Encoded update of every transaction that changed something; one
    // callback per owner, a second registration replaces the first.
    using UpdateCallback = std::function<void(const QByteArray &, const Origin &, Transaction &)>;
    void observeUpdateV2(const void *owner, UpdateCallback callback);
    bool unobserveUpdateV2(const void *owner);
    // Called once per transaction after its type events, before deep handlers.
    using TransactionCallback = std::function<void(Transaction &)>;
    void observeAfterTransaction(const void *owner, TransactionCallback callback);
    bool unobserveAfterTransaction(const void *owner);

    YDocOptions docOptions;
    qint64 clientId;

private:
    friend class AbstractType;
    friend class ContentDoc;
    friend class CrdtTestAccess;
    friend class DeleteSet;
    friend class Item;
    friend class ItemTextListPosition;
    friend struct RelativePosition;
    friend struct AbsolutePosition;
    friend class Transaction;
    friend class UndoManager;
    friend class YArrayBase;
    friend class YText;

    // Whether anything outside the library is handed the transactions of this
    // document; with none, type events need not be built.
    bool transactionsObserved() const
    {
        return !_onBeforeObserverCalls.isEmpty() || !_onAfterTransaction.isEmpty() || !_afterAllTransactions.isEmpty()
               || !_updateV2.isEmpty();
    }
    void invokeOnBeforeObserverCalls(Transaction &tr)
    {
        if (!_onBeforeObserverCalls.isEmpty())
            _onBeforeObserverCalls.invoke(tr);
    }
    void invokeOnBeforeTransaction(Transaction &tr)
    {
        if (!_onBeforeTransaction.isEmpty())
            _onBeforeTransaction.invoke(tr);
    }
    void invokeOnAfterTransaction(Transaction &tr)
    {
        if (!_onAfterTransaction.isEmpty())
            _onAfterTransaction.invoke(tr);
    }
    void invokeBeforeAllTransactions()
    {
        if (!_beforeAllTransactions.isEmpty())
            _beforeAllTransactions.invoke();
    }
    void invokeAfterAllTransactions(std::vector<Transaction *> &trs) { _afterAllTransactions.invoke(trs); }
    bool hasAfterAllTransactionsListeners() const { return !_afterAllTransactions.isEmpty(); }
    bool hasSubdocsChangedListeners() const { return !_subdocsChanged.isEmpty(); }
    void invokeUpdateV2(Transaction &tr);
    // Takes back the finished transactions, keeping a few for reuse.
    void recycleTransactions(std::vector<std::unique_ptr<Transaction>> &finished);
    void invokeDestroyed() { _destroyed.invoke(); }
    void invokeSubdocsChanged(const DocList &loaded, const DocList &added, const DocList &removed)
    {
        _subdocsChanged.invoke(loaded, added, removed);
    }
    std::unique_ptr<Transaction> takeTransaction(const Origin &origin);
    void transactOutermost(FunctionRef<void(Transaction &)> fn, const Origin &origin);
    // Finished transactions kept for reuse: nested bursts can queue many; a
    // couple cover the usual one at a time.
    static constexpr size_t kSpareTransactions = 2;

    OrderedMap<QString, std::shared_ptr<AbstractType>> _rootTypes;
    StructStore _store;
    std::vector<std::unique_ptr<Transaction>> _pendingCleanups;
    std::vector<std::unique_ptr<Transaction>> _spareTransactions;
    Transaction *_currentTransaction = nullptr;
    DocList _subdocs;
    Item *_item = nullptr;

    ListenerMap<Transaction &> _onBeforeObserverCalls;
    ListenerMap<Transaction &> _onBeforeTransaction;
    ListenerMap<Transaction &> _onAfterTransaction;
    ListenerMap<> _beforeAllTransactions;
    ListenerMap<std::vector<Transaction *> &> _afterAllTransactions;
    ListenerMap<const QByteArray &, const Origin &, Transaction &> _updateV2;
    ListenerList<> _destroyed;
    ListenerList<const DocList &, const DocList &, const DocList &> _subdocsChanged;

    std::shared_ptr<AbstractType> getImpl(const QString &name,
                                          const std::function<std::shared_ptr<AbstractType>()> &factory,
                                          const std::function<bool(AbstractType *)> &isKind,
                                          bool baseKind);
};

} // namespace crdt
