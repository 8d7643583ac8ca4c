#pragma once

#include <QHash>
#include <QString>

#include <vector>

namespace crdt {

class Item;

// The newest item of each key of a type's map part, in the order the keys
// first appeared. Every item carries its own key, so an entry is the item
// pointer alone; a document of many small maps keeps one pointer per key.
class ItemsByKey
{
public:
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
    bool isEmpty() const { return _items.empty(); }
    qsizetype size() const { return qsizetype(_items.size()); }
    void reserve(qsizetype count) { _items.reserve(size_t(count)); }
    void clear()
    {
        _items.clear();
        if (!_index.isEmpty())
            _index.clear();
    }

    const_iterator begin() const { return const_iterator(_items.data()); }
    const_iterator end() const { return const_iterator(_items.data() + _items.size()); }

    static const QString &keyOf(const Item *item);

private:
    static constexpr size_t kLinearLimit = 8;

    qsizetype indexOf(const QString &key) const;

    std::vector<Item *> _items;
    // Built past kLinearLimit keys.
    QHash<QString, qsizetype> _index;
};

} // namespace crdt
