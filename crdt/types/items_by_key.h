#pragma once

#include <QHash>
#include <QString>

#include <cstring>

namespace crdt {

class Item;

// The newest item of each key of a type's map part, in the order the keys
// first appeared. Every item carries its own key, so an entry is the item
// pointer alone; a document of many small maps keeps one pointer per key.
class ItemsByKey
{
public:
    ItemsByKey() = default;
    ItemsByKey(const ItemsByKey &other);
    ItemsByKey &operator=(const ItemsByKey &other);
    ~ItemsByKey() { release(); }

    struct Entry
    {
        const QString &first;
        Item *second;
    };

    class const_iterator
    {
    public:
        explicit const_iterator(Item *const *at) : _at(at) {}
        Entry operator*() const { return Entry{keyOf(*_at), *_at}; }
        const_iterator &operator++()
        {
            ++_at;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return _at != o._at; }
        bool operator==(const const_iterator &o) const { return _at == o._at; }

    private:
        Item *const *_at;
    };

    Item *value(const QString &key, Item *fallback = nullptr) const;
    // `item` carries `key` as its own.
    void set(const QString &key, Item *item);
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return _block ? qsizetype(_block->size) : 0; }
    void reserve(qsizetype count);
    void clear() { release(); }

    const_iterator begin() const { return const_iterator(items()); }
    const_iterator end() const { return const_iterator(items() + size()); }

    static const QString &keyOf(const Item *item);

private:
    using Index = QHash<QString, qsizetype>;
    static constexpr quint32 kLinearLimit = 8;

    // The counts head the block of slots, so the part is one word.
    struct Block
    {
        quint32 size;
        quint32 capacity;
    };

    Item **items() const { return _block ? reinterpret_cast<Item **>(_block + 1) : nullptr; }
    quint32 capacity() const { return _block ? _block->capacity : 0; }
    qsizetype indexOf(const QString &key) const;
    // Past kLinearLimit slots the block holds one more, after the items:
    // the index by key, made once the keys outgrow a linear search.
    Index *index() const
    {
        Index *own = nullptr;
        if (capacity() > kLinearLimit)
            std::memcpy(&own, items() + _block->capacity, sizeof own);
        return own;
    }
    void setIndex(Index *own) { std::memcpy(items() + _block->capacity, &own, sizeof own); }
    void grow(quint32 capacity);
    void release();

    // Every shared type has a map part and most hold no key (texts, arrays)
    // or a few, so the part is one word and its block is made by the first key.
    Block *_block = nullptr;
};

} // namespace crdt
