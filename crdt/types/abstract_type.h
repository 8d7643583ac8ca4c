#pragma once

#include "crdt/types/items_by_key.h"
#include "crdt/utils/any.h"
#include "crdt/utils/lazy_function.h"
#include "crdt/utils/ordered_map.h"
#include "crdt/utils/small_pool.h"

#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace crdt {

class AbstractType;
class Item;
class Transaction;
class YDoc;
class YEvent;

struct YEventArgs
{
};

struct YDeepEventArgs
{
    std::vector<std::shared_ptr<YEvent>> events;
};

// Common base of the shared types: the item chain of the list part, the
// keyed chains of the map part, the callback slots and the owner table.
class AbstractType : public std::enable_shared_from_this<AbstractType>
{
public:
    using EventHandler = LazyFunction<void(AbstractType &, const YEventArgs &)>;
    using DeepEventHandler = LazyFunction<void(AbstractType &, const YDeepEventArgs &)>;

    AbstractType();
    virtual ~AbstractType();
    AbstractType(const AbstractType &) = delete;
    AbstractType &operator=(const AbstractType &) = delete;

    virtual void integrate(YDoc *doc, Item *item);
    // An empty type of the same kind, for copies of type content.
    virtual std::shared_ptr<AbstractType> copyEmpty() const;
    // Encoded type reference; the bare base type cannot be encoded.
    virtual int typeRef() const;
    virtual std::shared_ptr<YEvent> makeEvent(Transaction &tr);
    virtual QString typeName() const { return QStringLiteral("AbstractType"); }

    Item *first() const;
    QString findRootTypeKey() const;
    Any toJson();
    static Any contentToJsonValue(const Any &value);

    void typeMapSet(Transaction &tr, const QString &key, const Any &value);
    Any tryTypeMapGet(const QString &key) const;
    void typeMapDelete(Transaction &tr, const QString &key);
    AnyMap typeMapEnumerateValues() const;

    void callTypeObservers(Transaction &tr, const std::shared_ptr<YEvent> &event);
    void invokeEventHandlers();
    void callDeepEventHandlerListeners(const std::vector<std::shared_ptr<YEvent>> &events);

    // Whether an event of this type reaches a handler: its own, or a deep
    // handler of it or of a type holding it.
    bool observed() const;
    // True when the item that holds this type is deleted, or was collected.
    bool isDeletedNested() const;

    // Owner table: callers hang their own objects on a type, one per owner.
    void setAttachment(const void *owner, std::any value);
    const std::any *attachment(const void *owner) const;
    bool removeAttachment(const void *owner);

    // The handlers, made on first use: most types never get one.
    EventHandler &eventHandler() { return rare().eventHandler; }
    DeepEventHandler &deepEventHandler() { return rare().deepEventHandler; }
    bool hasEventHandler() const { return _extras && _extras->rare && _extras->rare->eventHandler; }
    bool hasDeepEventHandler() const { return _extras && _extras->rare && _extras->rare->deepEventHandler; }

    Item *item = nullptr;
    Item *start = nullptr;
    ItemsByKey map;
    YDoc *doc = nullptr;

    // Bumped by every integration and deletion of an own item; caches of
    // positions are valid only for the epoch they were taken in. 32 bits
    // each, since a text drops its caches whenever either wraps. Counted
    // only once keepCounters() ran: a type that keeps no cache counts nothing.
    quint32 epoch() const { return _extras ? _extras->epoch : 0; }
    // Bumped when an own item is freed (merged into its left neighbour or
    // collected); item pointers kept by caches hold only while it stays.
    quint32 freedItems() const { return _extras ? _extras->freedItems : 0; }
    void bumpEpoch()
    {
        if (_extras && ++_extras->epoch == 0) [[unlikely]]
            countersWrapped();
    }
    void noteFreedItem()
    {
        if (_extras && ++_extras->freedItems == 0) [[unlikely]]
            countersWrapped();
    }
    // Before a cache takes the counters.
    void keepCounters() { extras(); }
    // Once no cache holds them: counting starts again from nothing.
    void dropCounters();

    // Three fields in one word, so a map or a text of every paragraph is an
    // 88-byte pool chunk with its count. The countable units of the list
    // part: forty bits hold more than memory could.
    qint64 length : 40 = 0;
    // Format items of the list part that are not deleted. A count that once
    // reaches the top stays there, so a text that had that many formats is
    // taken to still have some (a slower read, never a wrong one).
    qint64 liveFormats : 23 = 0;
    // Set when the holding item's content was collected; `item` is then none.
    bool collected : 1 = false;

    static constexpr qint64 kMaxLiveFormats = (qint64(1) << 22) - 1;
    void noteFormatAdded()
    {
        if (liveFormats < kMaxLiveFormats)
            liveFormats = liveFormats + 1;
    }
    void noteFormatRemoved()
    {
        if (liveFormats > 0 && liveFormats < kMaxLiveFormats)
            liveFormats = liveFormats - 1;
    }

protected:
    // Caches keyed by the counters above must not outlive a wrap.
    virtual void countersWrapped() {}

    // What a kind keeps only for a while (a map's entries before it joins a
    // document, a text's queued edits and position caches): beside the type
    // with the handlers, since most types of a document have none.
    struct KindSide
    {
        virtual ~KindSide();
    };
    KindSide *kindSide() const { return _extras && _extras->rare ? _extras->rare->side.get() : nullptr; }
    void setKindSide(std::unique_ptr<KindSide> side);
    // Moves the side out, dropping the records that held only it.
    std::unique_ptr<KindSide> takeKindSide();

private:
    friend class CrdtTestAccess;

    struct Attachment
    {
        std::unique_ptr<Attachment> next;
        const void *owner;
        std::any value;
    };
    // Handlers and the attachments past the first: the root of a tree and
    // little else has them.
    struct Rare
    {
        EventHandler eventHandler;
        DeepEventHandler deepEventHandler;
        std::unique_ptr<Attachment> more;
        std::unique_ptr<KindSide> side;
    };
    // What few types have: counters kept for a cache, attachments, handlers.
    // One word in every type and one 48-byte chunk in the types that have
    // any; the first attachment lives in it, so a block map's record takes
    // no chunk of its own.
    struct Extras : SmallPoolRecord
    {
        std::unique_ptr<Rare> rare;
        quint32 epoch = 0;
        quint32 freedItems = 0;
        const void *owner = nullptr;
        std::any value;

        bool holdsOnlyCounters() const { return !rare && !owner; }
    };
    static_assert(sizeof(Extras) <= 40, "a type's extras stay within a 40-byte pool chunk");
    Extras &extras();
    Rare &rare();
    std::unique_ptr<Extras> _extras;
};

// A document keeps a map and a text per paragraph: 72 bytes and the shared
// pointer's count make an 88-byte pool chunk.
static_assert(sizeof(AbstractType) <= 72, "a shared type stays within its pool chunk");

} // namespace crdt
