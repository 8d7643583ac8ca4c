/*
 * Runs the document's life cycle: root types are created on demand, changes run in transactions,
 * and teardown cuts the types off from the items. An outermost transaction is queued, runs the
 * caller's function and, if it heads the queue, starts the cleanup for the whole queue. Finished
 * transaction objects go to a small spare list from which the next ones are taken. Cleanup also
 * leads to the encoded updates sent to observers.
 */
#include "crdt/utils/y_doc.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/types/y_array.h"
#include "crdt/utils/small_pool.h"

#include <QRandomGenerator>

#include <exception>
#include <stdexcept>

namespace crdt {

static std::vector<StructList *> structsOf(StructStore &store)
{
    std::vector<StructList *> lists;
    for (auto &entry : store.structsByClient)
        lists.push_back(&entry.second);
    return lists;
}

YDoc::YDoc(YDocOptions options) : docOptions(std::move(options)), clientId(generateNewClientId()) {}

// Leaves the type as an empty shell without document or items, so a caller that still holds it
// reads an empty type instead of following dangling pointers.
static void detachType(AbstractType &type)
{
    type.doc = nullptr;
    type.item = nullptr;
    type.start = nullptr;
    type.map.clear();
    type.length = 0;
    type.liveFormats = 0;
    type.collected = true;
}

YDoc::~YDoc()
{
    // Callers may keep shared types after the document (a scratch document
    // used to read a detached text); they must not reach the freed items.
    for (auto &entry : structsOf(_store)) {
        for (AbstractStruct *s : *entry) {
            if (!s->isItem())
                continue;
            // Told by reference number: a cast per item is a tenth of closing a large document.
            if (ContentType *content = static_cast<Item *>(s)->content().as<ContentType>())
                detachType(*content->type);
        }
    }
    // Root types sit in no item, so the walk over the store does not reach them.
    for (auto &entry : _rootTypes) {
        if (entry.second)
            detachType(*entry.second);
    }
}

qint64 YDoc::generateNewClientId()
{
    // The upper bound is exclusive, so ids run from 0 to 2147483646 and fit in a positive 31-bit
    // integer.
    return qint64(QRandomGenerator::global()->bounded(quint32(2147483647u)));
}

// Returns the root type under the name, making it on first use. If the stored type is of another
// kind, a new one takes over its content and its place; asking for the base kind accepts whatever
// is stored.
std::shared_ptr<AbstractType> YDoc::getImpl(const QString &name,
                                            const std::function<std::shared_ptr<AbstractType>()> &factory,
                                            const std::function<bool(AbstractType *)> &isKind, bool baseKind)
{
    std::shared_ptr<AbstractType> *stored = _rootTypes.find(name);
    if (!stored) {
        auto made = factory();
        made->integrate(this, nullptr);
        _rootTypes.set(name, made);
        // Looked up again because the earlier lookup found nothing and the map now owns the entry.
        stored = _rootTypes.find(name);
    }
    std::shared_ptr<AbstractType> existing = *stored;
    if (baseKind || isKind(existing.get()))
        return existing;

    auto made = factory();
    made->map = existing->map;
    // The map holds the newest item of each key, with older values reachable through left. All of
    // them need the new parent, or climbing from an item would end at the replaced type.
    for (const auto entry : made->map) {
        for (Item *n = entry.second; n; n = n->left)
            n->parent = made.get();
    }
    made->start = existing->start;
    for (Item *n = made->start; n; n = n->right)
        n->parent = made.get();
    made->length = existing->length;
    made->liveFormats = existing->liveFormats;
    // The old object may still be held by callers, so it is emptied to keep two types from
    // claiming the same items.
    existing->start = nullptr;
    existing->map.clear();
    existing->length = 0;
    existing->liveFormats = 0;
    _rootTypes.set(name, made);
    made->integrate(this, nullptr);
    return made;
}

std::shared_ptr<YArray> YDoc::getArray()
{
    return get<YArray>(QStringLiteral("blocks"), [] { return makePooledShared<YArray>(); });
}

// Compares by address in a linear scan and throws if the type is not a root of this document.
QString YDoc::findRootTypeKey(const AbstractType *type) const
{
    for (const auto &entry : _rootTypes) {
        if (entry.second.get() == type)
            return entry.first;
    }
    throw std::runtime_error("");
}

void YDoc::transactOutermost(FunctionRef<void(Transaction &)> fn, const Origin &origin)
{
    auto tr = takeTransaction(origin);
    _currentTransaction = tr.get();
    // The queue is not empty when this call comes while earlier transactions are still being
    // cleaned up. The new one then joins the queue without announcing a new batch.
    const bool wasEmpty = _pendingCleanups.empty();
    _pendingCleanups.push_back(std::move(tr));
    if (wasEmpty)
        invokeBeforeAllTransactions();
    invokeOnBeforeTransaction(*_currentTransaction);
    // The error is held back because changes made before the throw are already in the store and
    // still need their cleanup.
    std::exception_ptr error;
    try {
        fn(*_currentTransaction);
    } catch (...) {
        error = std::current_exception();
    }
    // Alone and with nothing to clean up (typing at the end of an unobserved
    // text), the transaction goes straight back for reuse.
    if (!error && wasEmpty && _pendingCleanups.size() == 1 && _pendingCleanups.front().get() == _currentTransaction
        && _currentTransaction->cleanupIsTrivial()) {
        _currentTransaction = nullptr;
        std::unique_ptr<Transaction> done = std::move(_pendingCleanups.front());
        _pendingCleanups.clear();
        done->releaseTrivial();
        if (_spareTransactions.size() < kSpareTransactions)
            _spareTransactions.push_back(std::move(done));
        return;
    }
    // A transaction queued behind others does not start a cleanup here; the one at the head does
    // that for the list.
    if (!_pendingCleanups.empty() && _pendingCleanups.front().get() == _currentTransaction) {
        try {
            Transaction::cleanupTransactions(_pendingCleanups, 0);
        } catch (...) {
            // The first error wins, so a failing cleanup does not hide the exception thrown by the
            // caller's function.
            if (!error)
                error = std::current_exception();
        }
    }
    if (error)
        std::rethrow_exception(error);
}

std::unique_ptr<Transaction> YDoc::takeTransaction(const Origin &origin)
{
    if (_spareTransactions.empty())
        return std::make_unique<Transaction>(this, origin);
    std::unique_ptr<Transaction> tr = std::move(_spareTransactions.back());
    _spareTransactions.pop_back();
    // A reused object has to be restarted, as it last served another origin.
    tr->restart(origin);
    return tr;
}

void YDoc::recycleTransactions(std::vector<std::unique_ptr<Transaction>> &finished)
{
    constexpr size_t kSpareLimit = kSpareTransactions;
    // The usual case of one finished transaction avoids the second vector.
    if (finished.size() == 1 && _spareTransactions.size() < kSpareLimit) {
        std::unique_ptr<Transaction> tr = std::move(finished.front());
        finished.clear();
        tr->release();
        _spareTransactions.push_back(std::move(tr));
        return;
    }
    std::vector<std::unique_ptr<Transaction>> done;
    // The list is emptied before any release, so the loop does not depend on it should it be
    // filled again meanwhile. With three finished and no spares, two are kept and the third is
    // destroyed.
    done.swap(finished);
    for (auto &tr : done) {
        tr->release();
        if (_spareTransactions.size() < kSpareLimit)
            _spareTransactions.push_back(std::move(tr));
    }
    done.clear();
    // Hand the list's storage back so the next burst does not allocate it.
    if (finished.empty())
        finished.swap(done);
}

AnyMap YDoc::toJson() const
{
    AnyMap out;
    for (const auto &entry : _rootTypes)
        out.set(entry.first, entry.second->toJson());
    return out;
}

void YDoc::observeUpdateV2(const void *owner, UpdateCallback callback)
{
    _updateV2.set(owner, std::move(callback));
}

bool YDoc::unobserveUpdateV2(const void *owner)
{
    return _updateV2.remove(owner);
}

void YDoc::observeAfterTransaction(const void *owner, TransactionCallback callback)
{
    _onAfterTransaction.set(owner, std::move(callback));
}

bool YDoc::unobserveAfterTransaction(const void *owner)
{
    return _onAfterTransaction.remove(owner);
}

void YDoc::invokeUpdateV2(Transaction &tr)
{
    // Without observers the encoding work is skipped altogether.
    if (_updateV2.isEmpty())
        return;
    ByteArrayOutputStream rest;
    UpdateEncoderV2 encoder(rest);
    // False means there was nothing to write, so observers are not called with an empty update.
    if (!Transaction::writeUpdateMessageFromTransaction(tr, encoder))
        return;
    const QByteArray bytes = encoder.toArray();
    _updateV2.invoke(bytes, tr.origin, tr);
}

void YDoc::destroy()
{
    // Works on a copy, because destroying a subdocument opens a transaction on its parent that
    // records added and removed subdocuments.
    auto subs = _subdocs;
    for (auto &sub : subs)
        sub->destroy();
    if (Item *holder = _item) {
        _item = nullptr;
        auto *content = holder->content().as<ContentDoc>();
        // A live holder gets a fresh document with the same guid and options, so the place in the
        // parent stays usable. A deleted holder just lets go of its document.
        if (!holder->deleted()) {
            if (content) {
                YDocOptions opts = content->docOptions;
                opts.guid = docOptions.guid;
                content->doc = std::make_shared<YDoc>(opts);
                content->doc->_item = holder;
            }
        } else if (content) {
            content->doc.reset();
        }
        std::shared_ptr<YDoc> self;
        // shared_from_this throws if no shared pointer owns the document; in that case no removal
        // is recorded.
        try {
            self = shared_from_this();
        } catch (const std::bad_weak_ptr &) {
        }
        // The parent type may have been detached from its document, and then there is nobody to
        // tell.
        if (YDoc *parentDoc = holder->parent->doc) {
            parentDoc->transact([&](Transaction &tr) {
                if (!holder->deleted() && content && content->doc)
                    tr.addedSubdocs.push_back(content->doc);
                if (self)
                    tr.removedSubdocs.push_back(self);
            });
        }
    }
    invokeDestroyed();
}

} // namespace crdt
