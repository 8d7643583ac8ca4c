#pragma once

#include "crdt/structs/abstract_struct.h"
#include "crdt/structs/content.h"
#include "crdt/structs/item_key.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <utility>

namespace crdt {

class AbstractType;
class Transaction;
class StructStore;

// One run of content linked into its parent's list or into one key's chain.
class Item final : public AbstractStruct
{
public:
    enum Flag {
        Keep = 1,
        Countable = 2,
        Deleted = 4,
        Marker = 8,
        HasRedone = 16,
        WideOrigins = 32,
        HasOrigin = 64,
        HasRightOrigin = 128,
        // Too large for the small-record pool: a chunk of the system allocator.
        SystemChunk = 256
    };
    // The content's kind (its reference number) in four bits of the flags.
    static constexpr int kKindShift = 9;
    static constexpr int kKindMask = 0xF << kKindShift;

    ~Item();

    // The item and its content in one allocation; `content` is moved there,
    // so callers make it on the stack.
    static std::unique_ptr<Item> create(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin,
                                        AbstractType *parent, ItemKey parentSub, ContentRef content);

    // Places a new item among concurrent inserts and hands it to the store;
    // returns the item, now owned by the store.
    static Item *integrate(Transaction &tr, std::unique_ptr<Item> item);

    void deleteItem(Transaction &tr);
    // Cuts the item at `diff`; the caller puts the returned right part into the store.
    std::unique_ptr<Item> splitItem(Transaction &tr, qint64 diff);
    bool mergeWith(AbstractStruct *right);
    // Frees the content of a deleted item; with `parentGCd` the item itself is
    // replaced by a GC struct and must not be touched afterwards.
    void gc(StructStore &store, bool parentGCd);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    bool isItem() const { return true; }
    bool deleted() const { return info & Deleted; }
    bool keep() const { return info & Keep; }
    void setKeep(bool on) { info = on ? (info | Keep) : (info & ~Keep); }
    bool marker() const { return info & Marker; }
    void setMarker(bool on) { info = on ? (info | Marker) : (info & ~Marker); }
    bool countable() const { return info & Countable; }
    void markDeleted() { info |= Deleted; }
    ID lastId() const
    {
        const ID first = id();
        return length == 1 ? first : ID(first.client, first.clock + length - 1);
    }
    Item *prev() const;
    // The copy an undo or redo made of this item; few items ever have one,
    // so it is kept beside the items rather than in each.
    OptID redone() const;
    void setRedone(const OptID &id);
    // Read on every merge and in-place append, so never a call.
    Q_ALWAYS_INLINE OptID origin() const
    {
        if (info & WideOrigins) [[unlikely]]
            return wideOrigins().first;
        if (!(info & HasOrigin))
            return std::nullopt;
        return ID(id().client, _originClock);
    }
    Q_ALWAYS_INLINE OptID rightOrigin() const
    {
        if (info & WideOrigins) [[unlikely]]
            return wideOrigins().second;
        if (!(info & HasRightOrigin))
            return std::nullopt;
        return ID(id().client, _rightOriginClock);
    }

    // Held right after the item, in the same allocation; its kind is in the
    // item's flags.
    ContentRef content() const { return ContentRef((info & kKindMask) >> kKindShift, const_cast<Item *>(this) + 1); }

    Item *left = nullptr;
    Item *right = nullptr;
    AbstractType *parent = nullptr;
    ItemKey parentSub;

private:
    friend class AbstractStruct;

    Item(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin, AbstractType *parent, ItemKey parentSub);
    // Frees an item made by create, content first.
    static void destroy(Item *item);

    void setOrigins(const OptID &origin, const OptID &rightOrigin);
    std::pair<OptID, OptID> wideOrigins() const;

    // An origin is kept as its clock alone when it is none or of the item's
    // own client, as text typed or pasted in a run is; an item whose origins
    // are not keeps both beside the items instead (WideOrigins), as the
    // redone copies are.
    static bool fitsNarrow(const OptID &origin, qint64 client)
    {
        return !origin || (origin->client == client && quint64(origin->clock) <= 0xFFFFFFFFu);
    }

    quint32 _originClock = 0;
    quint32 _rightOriginClock = 0;
};

static_assert(Item::Deleted == 4, "the struct base reads the deleted flag of an item");
// A document keeps several items per paragraph, each a chunk of the
// small-record pool: 56 bytes and a string content make 80, a format or a
// map value 64.
static_assert(sizeof(Item) <= 56, "items stay within their pool chunk");
static_assert(sizeof(Item) % alignof(AnyContent) == 0, "the content after an item is aligned");

} // namespace crdt
