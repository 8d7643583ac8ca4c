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
    bool isEmpty() const { return _size == 0; }
    qsizetype size() const { return qsizetype(_size); }
    void reserve(qsizetype count);
    void clear() { release(); }

    const_iterator begin() const { return const_iterator(_items); }
    const_iterator end() const { return const_iterator(_items + _size); }

    static const QString &keyOf(const Item *item);

private:
    using Index = QHash<QString, qsizetype>;
    static constexpr quint32 kLinearLimit = 8;

    qsizetype indexOf(const QString &key) const;
    // Past kLinearLimit slots the block holds one more, after the items:
    // the index by key, made once the keys outgrow a linear search.
    Index *index() const
    {
        Index *own = nullptr;
        if (_capacity > kLinearLimit)
            std::memcpy(&own, _items + _capacity, sizeof own);
        return own;
    }
    void setIndex(Index *own) { std::memcpy(_items + _capacity, &own, sizeof own); }
    void grow(quint32 capacity);
    void release();

    // Every shared type has a map part and most hold no key (texts, arrays)
    // or a few, so the part is two words and its block is made by the first key.
    Item **_items = nullptr;
    quint32 _size = 0;
    quint32 _capacity = 0;
};

} // namespace crdt
