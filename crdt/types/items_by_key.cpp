#include "crdt/types/items_by_key.h"

#include "crdt/structs/item.h"

#include <stdexcept>

namespace crdt {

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
    if (other._size == 0)
        return *this;
    grow(other._size);
    std::memcpy(_items, other._items, sizeof(Item *) * other._size);
    _size = other._size;
    if (const Index *theirs = other.index())
        setIndex(new Index(*theirs));
    return *this;
}

void ItemsByKey::release()
{
    if (Index *own = index())
        delete own;
    delete[] _items;
    _items = nullptr;
    _size = 0;
    _capacity = 0;
}

void ItemsByKey::grow(quint32 capacity)
{
    if (capacity <= _capacity)
        return;
    Index *own = index();
    Item **items = new Item *[capacity > kLinearLimit ? capacity + 1 : capacity];
    if (_size)
        std::memcpy(items, _items, sizeof(Item *) * _size);
    delete[] _items;
    _items = items;
    _capacity = capacity;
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
        for (quint32 i = 0; i < _size; ++i) {
            // Keys are shared, so most matches are the same characters.
            const QString &own = keyOf(_items[i]);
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
    return i < 0 ? fallback : _items[i];
}

void ItemsByKey::set(const QString &key, Item *item)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        _items[i] = item;
        return;
    }
    if (_size == _capacity) {
        if (_capacity == 0xFFFFFFFFu)
            throw std::length_error("too many keys in one map");
        grow(_capacity < 4 ? _capacity + 1 : quint32(qMin<quint64>(quint64(_capacity) * 2, 0xFFFFFFFFu)));
    }
    _items[_size++] = item;
    if (Index *own = index()) {
        own->insert(keyOf(item), qsizetype(_size) - 1);
    } else if (_size > kLinearLimit) {
        own = new Index;
        own->reserve(qsizetype(_size));
        for (quint32 n = 0; n < _size; ++n)
            own->insert(keyOf(_items[n]), qsizetype(n));
        setIndex(own);
    }
}

} // namespace crdt
