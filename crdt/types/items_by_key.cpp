/*
 * Keeps the item pointers of a keyed map in one block: a header with size and capacity, the slots
 * and, for capacities above kLinearLimit, a last slot pointing to a hash index. Lookups scan the
 * slots while there is no index and use it once it is made. set() replaces in place or appends, so
 * positions never shift and the index needs no renumbering. The map owns its block and index, not
 * the items.
 */
#include "crdt/types/items_by_key.h"

#include "crdt/structs/item.h"
#include "crdt/utils/small_pool.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace crdt {

namespace {

// A map of every paragraph holds a block of two or three keys: those come
// from the small-record pool, larger ones from the system allocator.
size_t blockBytes(size_t header, quint32 capacity, quint32 linearLimit)
{
    // With a limit of 8, capacity 8 takes 8 slots and capacity 9 takes 10, the last for the index
    // pointer.
    const size_t held = capacity > linearLimit ? size_t(capacity) + 1 : capacity;
    return header + sizeof(Item *) * held;
}

bool pooled(size_t bytes)
{
    return bytes <= SmallPool::kMaxBytes;
}

} // namespace

const QString &ItemsByKey::keyOf(const Item *item)
{
    return *item->parentSub;
}

ItemsByKey::ItemsByKey(const ItemsByKey &other)
{
    *this = other;
}

ItemsByKey &ItemsByKey::operator=(const ItemsByKey &other)
{
    if (this == &other)
        return *this;
    release();
    const quint32 count = quint32(other.size());
    if (count == 0)
        return *this;
    grow(count);
    std::memcpy(items(), other.items(), sizeof(Item *) * count);
    _block->size = count;
    // The copy needs an index of its own because release() deletes it; positions stay the same. An
    // index exists only past kLinearLimit items, so a block grown to count has the slot for it.
    if (const Index *theirs = other.index())
        setIndex(new Index(*theirs));
    return *this;
}

void ItemsByKey::release()
{
    // The pointer to the index lies in the block, so the index has to go first.
    if (Index *own = index())
        delete own;
    if (_block) {
        if (pooled(blockBytes(sizeof(Block), _block->capacity, kLinearLimit)))
            SmallPool::deallocate(_block);
        else
            std::free(_block);
    }
    _block = nullptr;
}

void ItemsByKey::grow(quint32 capacity)
{
    const quint32 now = this->capacity();
    if (capacity <= now)
        return;
    // Read before the block changes, since the slot's place follows the capacity: growing from 8
    // to 16 puts it after slot 16, from 16 to 32 after slot 32.
    Index *own = index();
    const size_t bytes = blockBytes(sizeof(Block), capacity, kLinearLimit);
    const size_t was = _block ? blockBytes(sizeof(Block), now, kLinearLimit) : 0;
    void *grown;
    // Capacity only grows, so a block already past the pool's limit never goes back to the pool.
    // If realloc fails, the old block is still valid and still held.
    if (_block && !pooled(was)) {
        grown = std::realloc(_block, bytes);
        if (!grown)
            throw std::bad_alloc();
    } else {
        grown = pooled(bytes) ? SmallPool::allocate(bytes) : std::malloc(bytes);
        if (!grown)
            throw std::bad_alloc();
        if (_block) {
            std::memcpy(grown, _block, was);
            SmallPool::deallocate(_block);
        }
    }
    const bool fresh = !_block;
    _block = static_cast<Block *>(grown);
    if (fresh)
        _block->size = 0;
    _block->capacity = capacity;
    // Written even when null: index() reads this slot at any capacity above the limit, and new
    // memory holds garbage there. The capacity must be stored first, as setIndex() finds the slot
    // by it.
    if (capacity > kLinearLimit)
        setIndex(own);
}

void ItemsByKey::reserve(qsizetype count)
{
    if (count > 0)
        grow(quint32(qMin<qsizetype>(count, 0xFFFFFFFF)));
}

qsizetype ItemsByKey::indexOf(const QString &key) const
{
    const Index *own = index();
    if (!own) {
        Item *const *held = items();
        const quint32 count = quint32(size());
        for (quint32 i = 0; i < count; ++i) {
            // Keys are shared, so most matches are the same characters.
            const QString &own = keyOf(held[i]);
            if (own.size() == key.size() && (own.constData() == key.constData() || own == key))
                return qsizetype(i);
        }
        return -1;
    }
    auto it = own->constFind(key);
    return it == own->cend() ? -1 : *it;
}

Item *ItemsByKey::value(const QString &key, Item *fallback) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? fallback : items()[i];
}

void ItemsByKey::set(const QString &key, Item *item)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        items()[i] = item;
        return;
    }
    const quint32 count = quint32(size());
    const quint32 now = capacity();
    if (count == now) {
        if (now == 0xFFFFFFFFu)
            throw std::length_error("too many keys in one map");
        // Capacities run 1, 2, 3, 4, 8, 16: small maps waste no slot, larger ones double.
        grow(now < 4 ? now + 1 : quint32(qMin<quint64>(quint64(now) * 2, 0xFFFFFFFFu)));
    }
    items()[count] = item;
    const quint32 grownSize = ++_block->size;
    if (Index *own = index()) {
        own->insert(keyOf(item), qsizetype(grownSize) - 1);
    } else if (grownSize > kLinearLimit) {
        // Reached at the ninth item. The capacity is then at least 9, so the index slot exists,
        // and the loop enters all items, the new one included.
        own = new Index;
        own->reserve(qsizetype(grownSize));
        Item *const *held = items();
        for (quint32 n = 0; n < grownSize; ++n)
            own->insert(keyOf(held[n]), qsizetype(n));
        setIndex(own);
    }
}

} // namespace crdt
