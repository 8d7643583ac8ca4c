/*
 * Builds, links, splits, merges, deletes and encodes the runs of content that make up a parent's
 * list or one key's chain. An item and its content share one allocation, and the content's kind
 * sits in the item's flag bits, so flags, content and length have to change together. A new item
 * comes from create and goes through integrate, which finds its place among concurrent inserts,
 * links it and hands it to the store. Redone ids and wide origins live in process-wide tables
 * keyed by item address, with a flag bit saying whether to look there.
 */
#include "crdt/structs/item.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/side_table.h"
#include "crdt/types/abstract_type.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/struct_store.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <stdexcept>
#include <unordered_set>

namespace crdt {

// Length starts at 0 because the content is not there yet; create moves it in and then sets the
// length.
Item::Item(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin, AbstractType *parent, ItemKey parentSub)
    : AbstractStruct(id, 0, true), left(left), right(right), parent(parent), parentSub(std::move(parentSub))
{
    setOrigins(origin, rightOrigin);
}

namespace {

// Redone copies by item, for the few items an undo manager copied.
SideTable<Item, ID> &redoneTable()
{
    // Never destroyed: items of documents that outlive static destruction
    // still look themselves up when they go.
    static auto *table = new SideTable<Item, ID>;
    return *table;
}

// Origins too wide for an item's own fields, by item.
SideTable<Item, std::pair<OptID, OptID>> &wideOriginTable()
{
    // Never destroyed, for the same reason as the redone table.
    static auto *table = new SideTable<Item, std::pair<OptID, OptID>>;
    return *table;
}

} // namespace

Item::~Item()
{
    // Table entries are keyed by address and would outlive the item, so they are erased here.
    // Testing both flags first spares an ordinary item the table locks.
    if (!(info & (HasRedone | WideOrigins)))
        return;
    if (info & HasRedone) {
        redoneTable().erase(this);
    }
    if (info & WideOrigins) {
        wideOriginTable().erase(this);
    }
}

void Item::setOrigins(const OptID &origin, const OptID &rightOrigin)
{
    const qint64 client = id().client;
    // Both origins go the same way: in an item of client 5, origin (5, 9) would fit, but a right
    // origin (8, 2) does not, so the pair goes to the table and neither narrow flag is set.
    if (fitsNarrow(origin, client) && fitsNarrow(rightOrigin, client)) {
        if (origin) {
            _originClock = quint32(origin->clock);
            info |= HasOrigin;
        }
        if (rightOrigin) {
            _rightOriginClock = quint32(rightOrigin->clock);
            info |= HasRightOrigin;
        }
        return;
    }
    wideOriginTable().set(this, {origin, rightOrigin});
    info |= WideOrigins;
}

std::pair<OptID, OptID> Item::wideOrigins() const
{
    return wideOriginTable().find(this).value_or(std::pair<OptID, OptID>());
}

OptID Item::redone() const
{
    if (!(info & HasRedone))
        return std::nullopt;
    return redoneTable().find(this);
}

void Item::setRedone(const OptID &id)
{
    if (id) {
        redoneTable().set(this, *id);
        info |= HasRedone;
    } else if (info & HasRedone) {
        redoneTable().erase(this);
        info &= ~HasRedone;
    }
}

std::unique_ptr<Item> Item::create(ID id, Item *left, OptID origin, Item *right, OptID rightOrigin,
                                   AbstractType *parent, ItemKey parentSub, ContentRef content)
{
    if (!fitsLength(content.length()))
        throw std::length_error("a struct's run is too long");
    // Room for the content, and for the deleted content collection puts in its place.
    const size_t room = std::max(content.objectSize(), sizeof(ContentDeleted));
    const size_t bytes = sizeof(Item) + room;
    const bool pooled = bytes <= SmallPool::kMaxBytes;
    void *memory = pooled ? SmallPool::allocate(bytes) : ::operator new(bytes);
    const auto release = [pooled](void *chunk) {
        if (pooled)
            SmallPool::deallocate(chunk);
        else
            ::operator delete(chunk);
    };
    Item *item;
    try {
        item = new (memory) Item(id, left, origin, right, rightOrigin, parent, std::move(parentSub));
    } catch (...) {
        release(memory);
        throw;
    }
    // The item exists by now, so a failed content move must also run its destructor, which drops
    // the table entry setOrigins may have made.
    try {
        content.moveTo(item + 1);
        // content() reads the kind from these bits, so they are set before the length is asked for
        // below. Kind 3 is stored as 3 << 9 = 1536.
        item->info |= content.ref() << kKindShift;
    } catch (...) {
        item->~Item();
        release(memory);
        throw;
    }
    item->length = quint32(item->content()->length());
    if (item->content()->countable())
        item->info |= Countable;
    if (!pooled)
        item->info |= SystemChunk;
    return std::unique_ptr<Item>(item);
}

void Item::destroy(Item *item)
{
    // Read before the destructor ends the item's life. The content goes first, as its kind is
    // found through the item's flags.
    const bool pooled = !(item->info & SystemChunk);
    item->content().destroy();
    item->~Item();
    if (pooled)
        SmallPool::deallocate(item);
    else
        ::operator delete(item);
}

Item *Item::prev() const
{
    Item *n = left;
    while (n && n->deleted())
        n = n->left;
    return n;
}

static Item *leftmostOfKey(AbstractType *parent, const QString &key)
{
    // The map points at the rightmost item of the key's chain, so the first is found by walking
    // left; an unknown key gives null.
    Item *o = parent->map.value(key, nullptr);
    while (o && o->left)
        o = o->left;
    return o;
}

Item *Item::integrate(Transaction &tr, std::unique_ptr<Item> owned)
{
    Item *self = owned.get();
    StructStore &store = tr.doc->_store;
    AbstractType *parent = self->parent;

    // The scan is skipped when nothing stands between the wanted neighbours: left still points at
    // right, or there is no left and right is first in its chain.
    if ((!self->left && (!self->right || self->right->left)) || (self->left && self->left->right != self->right)) {
        Item *left = self->left;
        Item *o;
        if (left)
            o = left->right;
        else if (self->parentSub)
            o = leftmostOfKey(parent, *self->parentSub);
        else
            o = parent->start;
        // beforeOrigin collects the items scanned so far, conflicting only those since left last
        // moved.
        std::unordered_set<const AbstractStruct *> conflicting;
        std::unordered_set<const AbstractStruct *> beforeOrigin;
        const OptID selfOrigin = self->origin();
        const OptID selfRightOrigin = self->rightOrigin();
        while (o && o != self->right) {
            beforeOrigin.insert(o);
            conflicting.insert(o);
            const OptID oOrigin = o->origin();
            if (selfOrigin == oOrigin) {
                // Clients 3 and 7 inserting after the same item end up as 3, 7 in either arrival
                // order: 7 steps past 3, while 3 stops at 7 if their right origins match too.
                if (o->id().client < self->id().client) {
                    left = o;
                    conflicting.clear();
                } else if (selfRightOrigin == o->rightOrigin()) {
                    break;
                }
            } else if (oOrigin && beforeOrigin.count(store.getItem(*oOrigin))) {
                // This item's origin was itself scanned. If left has already reached that origin,
                // left moves past this item too, which keeps the run together; otherwise the scan
                // goes on undecided.
                if (!conflicting.count(store.getItem(*oOrigin))) {
                    left = o;
                    conflicting.clear();
                }
            } else {
                break;
            }
            o = o->right;
        }
        self->left = left;
    }

    if (self->left) {
        self->right = self->left->right;
        self->left->right = self;
    } else {
        Item *r;
        if (self->parentSub) {
            r = leftmostOfKey(parent, *self->parentSub);
        } else {
            r = parent->start;
            parent->start = self;
        }
        self->right = r;
    }
    if (self->right) {
        self->right->left = self;
    } else if (self->parentSub) {
        // The last item of a key's chain is the key's value, so the map points at it and the
        // previous value is deleted.
        parent->map.set(*self->parentSub, self);
        if (self->left)
            self->left->deleteItem(tr);
    }
    // Counted before the possible deleteItem below, which subtracts the same length under the same
    // conditions.
    if (!self->parentSub && self->countable() && !self->deleted())
        parent->length += self->length;
    if (!self->deleted() && self->content()->ref() == ContentFormat::kRef)
        parent->noteFormatAdded();
    parent->bumpEpoch();

    store.addStruct(std::move(owned));
    tr.noteStructAdded();
    self->content()->integrate(tr, self);
    tr.addChangedType(parent, self->parentSub);
    // A keyed item that landed left of another has lost to that later value, so it is deleted on
    // arrival.
    if (parent->isDeletedNested() || (self->parentSub && self->right))
        self->deleteItem(tr);
    return self;
}

void Item::deleteItem(Transaction &tr)
{
    if (deleted())
        return;
    if (countable() && !parentSub)
        parent->length -= length;
    if (content()->ref() == ContentFormat::kRef)
        parent->noteFormatRemoved();
    parent->bumpEpoch();
    markDeleted();
    tr.deleteSet.add(id().client, id().clock, length);
    tr.addChangedType(parent, parentSub);
    content()->deleteContent(tr);
}

std::unique_ptr<Item> Item::splitItem(Transaction &tr, qint64 diff)
{
    const qint64 client = id().client;
    const qint64 clock = id().clock;
    // Splitting clock 10, length 5 at 2 leaves 10 to 11 here and starts the right part at 12 with
    // origin 11, just as if it had been typed after the left part.
    auto rightItem = Item::create(ID(client, clock + diff), this, ID(client, clock + diff - 1), right, rightOrigin(),
                                  parent, parentSub, content()->splice(diff));
    if (deleted())
        rightItem->markDeleted();
    if (keep())
        rightItem->setKeep(true);
    // The redone copy is offset alike: a copy at clock 20, split at 2, gives the right part 22.
    if (const OptID was = redone())
        rightItem->setRedone(ID(was->client, was->clock + diff));
    right = rightItem.get();
    if (rightItem->right)
        rightItem->right->left = rightItem.get();
    tr.structsToMerge.push_back(rightItem->id());
    // The right part is now last in the key's chain, where the map must point.
    if (rightItem->parentSub && !rightItem->right)
        parent->map.set(*rightItem->parentSub, rightItem.get());
    length = quint32(diff);
    return rightItem;
}

bool Item::mergeWith(AbstractStruct *rightStruct)
{
    if (!rightStruct->isItem())
        return false;
    auto *r = static_cast<Item *>(rightStruct);
    // Accepts only what a split could have produced: 10 to 11 joins 12 to 14 if the latter's
    // origin is 11 and the rest agrees. The content merge is tested last because it changes the
    // content, so nothing may refuse after it.
    if (r->origin() == lastId() && right == r && rightOrigin() == r->rightOrigin() && id().client == r->id().client
        && id().clock + length == r->id().clock && deleted() == r->deleted() && !(info & HasRedone)
        && fitsLength(qint64(length) + r->length) && !(r->info & HasRedone) && content()->ref() == r->content()->ref()
        && content().mergeWith(r->content())) {
        if (r->keep())
            setKeep(true);
        right = r->right;
        if (right)
            right->left = this;
        length += r->length;
        return true;
    }
    return false;
}

void Item::gc(StructStore &store, bool parentGCd)
{
    if (!deleted())
        throw std::logic_error("invalid operation.");
    content()->gc(store);
    if (parentGCd) {
        // The parent is told first, since replaceStruct ends this item.
        parent->noteFreedItem();
        store.replaceStruct(this, std::make_unique<GC>(id(), length));
        return;
    }
    content().destroy();
    // Fits in place because create reserved room for it. Id and length stay, so the item's clock
    // range remains covered.
    new (this + 1) ContentDeleted(length);
    // The old kind is cleared first; kinds 4 and 2 merely ORed together would read as 6.
    info = (info & ~kKindMask) | (ContentDeleted::kRef << kKindShift);
}

void Item::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    // With an offset only the tail is written, and its origin is the unit just before it: clock 10
    // with offset 3 gives origin 12.
    const OptID writtenOrigin = offset > 0 ? OptID(ID(id().client, id().clock + offset - 1)) : origin();
    const OptID rightOrigin = this->rightOrigin();
    // Kind 4 with a left origin and a key, but no right origin, gives 0x80 | 0x20 | 4 = 0xA4.
    const int infoByte = (content()->ref() & 0x1F) | (writtenOrigin ? 0x80 : 0) | (rightOrigin ? 0x40 : 0)
                         | (parentSub ? 0x20 : 0);
    encoder.writeInfo(infoByte);
    if (writtenOrigin)
        encoder.writeLeftId(*writtenOrigin);
    if (rightOrigin)
        encoder.writeRightId(*rightOrigin);
    // Parent and key are written only without origins; otherwise the reader can take them from the
    // neighbour an origin names.
    if (!writtenOrigin && !rightOrigin) {
        if (!parent->item) {
            encoder.writeParentInfo(true);
            encoder.writeString(parent->findRootTypeKey());
        } else {
            encoder.writeParentInfo(false);
            encoder.writeLeftId(parent->item->id());
        }
        if (parentSub)
            encoder.writeString(*parentSub);
    }
    content()->write(encoder, offset);
}

} // namespace crdt
