#pragma once

#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"

#include <functional>
#include <memory>
#include <vector>

namespace crdt {

// Reaches the library's own state for tests and benchmarks, which check the
// store, the transaction queue and the listener tables directly.
class CrdtTestAccess final
{
public:
    static StructStore &store(YDoc &doc) { return doc._store; }
    static const std::vector<std::unique_ptr<Transaction>> &pendingCleanups(const YDoc &doc)
    {
        return doc._pendingCleanups;
    }
    static Transaction *currentTransaction(const YDoc &doc) { return doc._currentTransaction; }
    static OrderedMap<QString, std::shared_ptr<AbstractType>> &rootTypes(YDoc &doc) { return doc._rootTypes; }

    static ListenerMap<Transaction &> &onBeforeObserverCalls(YDoc &doc) { return doc._onBeforeObserverCalls; }
    static ListenerMap<Transaction &> &onBeforeTransaction(YDoc &doc) { return doc._onBeforeTransaction; }
    static ListenerMap<Transaction &> &onAfterTransaction(YDoc &doc) { return doc._onAfterTransaction; }
    static ListenerMap<> &beforeAllTransactions(YDoc &doc) { return doc._beforeAllTransactions; }
    static ListenerMap<std::vector<Transaction *> &> &afterAllTransactions(YDoc &doc)
    {
        return doc._afterAllTransactions;
    }
    static ListenerMap<const QByteArray &, const Origin &, Transaction &> &updateV2(YDoc &doc) { return doc._updateV2; }

    // Only while the type keeps its counters.
    static void setEpoch(AbstractType &type, quint32 epoch) { type._extras->epoch = epoch; }
    static bool keepsExtras(const AbstractType &type) { return type._extras != nullptr; }

    static const std::vector<std::function<void()>> &pending(const YText &text)
    {
        static const std::vector<std::function<void()>> none;
        return text.textSide() ? text.textSide()->pending : none;
    }
    static int cleanupFormattingGap(YText &text, Transaction &tr, Item *start, Item *end,
                                    const Attributes &startAttributes, Attributes endAttributes)
    {
        return text.cleanupFormattingGap(tr, start, end, startAttributes, std::move(endAttributes));
    }
};

} // namespace crdt
