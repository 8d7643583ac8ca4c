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

// A shared document: its client id, root types by name, the store of all
// items, the open transaction and the listener tables.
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
    void transact(FunctionRef<void(Transaction &)> fn, const Origin &origin = Origin());
    AnyMap toJson() const;
    void destroy();
    Any meta() const { return Any(); }

    void invokeOnBeforeObserverCalls(Transaction &tr) { onBeforeObserverCalls.invoke(tr); }
    void invokeOnBeforeTransaction(Transaction &tr) { onBeforeTransaction.invoke(tr); }
    void invokeOnAfterTransaction(Transaction &tr) { onAfterTransaction.invoke(tr); }
    void invokeBeforeAllTransactions() { beforeAllTransactions.invoke(); }
    void invokeAfterAllTransactions(std::vector<Transaction *> &trs) { afterAllTransactions.invoke(trs); }
    bool hasAfterAllTransactionsListeners() const { return !afterAllTransactions.isEmpty(); }
    bool hasSubdocsChangedListeners() const { return !subdocsChanged.isEmpty(); }
    void invokeUpdateV2(Transaction &tr);
    // Takes back the finished transactions, keeping a few for reuse.
    void recycleTransactions(std::vector<std::unique_ptr<Transaction>> &finished);
    void invokeDestroyed() { destroyed.invoke(); }
    void invokeSubdocsChanged(const DocList &loaded, const DocList &added, const DocList &removed)
    {
        subdocsChanged.invoke(loaded, added, removed);
    }

    YDocOptions docOptions;
    qint64 clientId;
    OrderedMap<QString, std::shared_ptr<AbstractType>> rootTypes;
    StructStore store;
    std::vector<std::unique_ptr<Transaction>> pendingCleanups;
    Transaction *currentTransaction = nullptr;
    DocList subdocs;
    Item *item = nullptr;

    ListenerMap<Transaction &> onBeforeObserverCalls;
    ListenerMap<Transaction &> onBeforeTransaction;
    ListenerMap<Transaction &> onAfterTransaction;
    ListenerMap<> beforeAllTransactions;
    ListenerMap<std::vector<Transaction *> &> afterAllTransactions;
    ListenerMap<const QByteArray &, const Origin &, Transaction &> updateV2;
    ListenerList<> destroyed;
    ListenerList<const DocList &, const DocList &, const DocList &> subdocsChanged;

private:
    std::unique_ptr<Transaction> takeTransaction(const Origin &origin);

    std::vector<std::unique_ptr<Transaction>> _spareTransactions;

    std::shared_ptr<AbstractType> getImpl(const QString &name,
                                          const std::function<std::shared_ptr<AbstractType>()> &factory,
                                          const std::function<bool(AbstractType *)> &isKind,
                                          bool baseKind);
};

} // namespace crdt
