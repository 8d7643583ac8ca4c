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
    enum Flag { Keep = 1, Countable = 2, Deleted = 4, Marker = 8, HasRedone = 16, WideOrigins = 32 };

    ~Item();

    // The item and its content in one allocation; `content` is moved there,
    // so callers make it on the stack.
    static std::unique_ptr<Item> create(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin,
                                        AbstractType *parent, ItemKey parentSub, AbstractContent &&content);
    static std::unique_ptr<Item> create(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin,
                                        AbstractType *parent, ItemKey parentSub,
                                        std::unique_ptr<AbstractContent> content)
    {
        return create(id, left, origin, right, rightOrigin, parent, std::move(parentSub), std::move(*content));
    }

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
    ID lastId() const { return length == 1 ? id : ID(id.client, id.clock + length - 1); }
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
        return _origin.get();
    }
    Q_ALWAYS_INLINE OptID rightOrigin() const
    {
        if (info & WideOrigins) [[unlikely]]
            return wideOrigins().second;
        return _rightOrigin.get();
    }

    // Held right after the item, in the same allocation.
    AbstractContent *content() const
    {
        return std::launder(reinterpret_cast<AbstractContent *>(const_cast<Item *>(this) + 1));
    }

    Item *left = nullptr;
    Item *right = nullptr;
    AbstractType *parent = nullptr;
    ItemKey parentSub;

private:
    friend class AbstractStruct;

    Item(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin, AbstractType *parent, ItemKey parentSub);
    // Frees an item made by create, content first.
    static void destroy(Item *item);

    // An origin in eight bytes. Every client this app makes and every clock
    // short of four billion units fits; an item whose origins do not keeps
    // both beside the items instead (WideOrigins), as the redone copies are.
    class NarrowID
    {
    public:
        static bool fits(const OptID &id)
        {
            return !id || (quint64(id->client) < kNone && quint64(id->clock) <= 0xFFFFFFFFu);
        }
        NarrowID() = default;
        // Only for an id that fits.
        explicit NarrowID(const OptID &id)
            : _client(id ? quint32(id->client) : kNone), _clock(id ? quint32(id->clock) : 0)
        {
        }
        OptID get() const { return _client == kNone ? OptID() : OptID(ID(_client, _clock)); }

    private:
        static constexpr quint32 kNone = 0xFFFFFFFFu;
        quint32 _client = kNone;
        quint32 _clock = 0;
    };

    void setOrigins(const OptID &origin, const OptID &rightOrigin);
    std::pair<OptID, OptID> wideOrigins() const;

    NarrowID _origin;
    NarrowID _rightOrigin;
};

static_assert(Item::Deleted == 4, "the struct base reads the deleted flag of an item");
// A document keeps several items per paragraph: 72 bytes and a string or
// format content make a 112- or 128-byte heap chunk.
static_assert(sizeof(Item) <= 72, "items stay within their heap chunk");
static_assert(sizeof(Item) % alignof(AbstractContent) == 0, "the content after an item is aligned");

} // namespace crdt
