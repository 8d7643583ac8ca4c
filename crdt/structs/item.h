#pragma once

#include "crdt/structs/abstract_struct.h"
#include "crdt/structs/content.h"
#include "crdt/structs/item_key.h"

#include <QString>

#include <memory>
#include <optional>

namespace crdt {

class AbstractType;
class Transaction;
class StructStore;

// One run of content linked into its parent's list or into one key's chain.
class Item final : public AbstractStruct
{
public:
    enum Flag { Keep = 1, Countable = 2, Deleted = 4, Marker = 8, HasRedone = 16 };

    Item(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin, AbstractType *parent, ItemKey parentSub,
         std::unique_ptr<AbstractContent> content);
    ~Item();

    static std::unique_ptr<Item> create(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin,
                                        AbstractType *parent, ItemKey parentSub,
                                        std::unique_ptr<AbstractContent> content);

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

    Item *left = nullptr;
    Item *right = nullptr;
    OptID origin;
    OptID rightOrigin;
    AbstractType *parent = nullptr;
    ItemKey parentSub;
    std::unique_ptr<AbstractContent> content;
};

static_assert(Item::Deleted == 4, "the struct base reads the deleted flag of an item");

} // namespace crdt
