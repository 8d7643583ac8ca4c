#include "crdt/types/items_by_key.h"

#include "crdt/structs/item.h"

namespace crdt {

const QString &ItemsByKey::keyOf(const Item *item)
{
    return *item->parentSub;
}

qsizetype ItemsByKey::indexOf(const QString &key) const
{
    if (_index.isEmpty()) {
        for (size_t i = 0; i < _items.size(); ++i) {
            // Keys are shared, so most matches are the same characters.
            const QString &own = keyOf(_items[i]);
            if (own.size() == key.size() && (own.constData() == key.constData() || own == key))
                return qsizetype(i);
        }
        return -1;
    }
    auto it = _index.constFind(key);
    return it == _index.cend() ? -1 : *it;
}

Item *ItemsByKey::value(const QString &key, Item *fallback) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? fallback : _items[size_t(i)];
}

void ItemsByKey::set(const QString &key, Item *item)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        _items[size_t(i)] = item;
        return;
    }
    _items.push_back(item);
    if (!_index.isEmpty()) {
        _index.insert(keyOf(item), qsizetype(_items.size()) - 1);
    } else if (_items.size() > kLinearLimit) {
        for (size_t n = 0; n < _items.size(); ++n)
            _index.insert(keyOf(_items[n]), qsizetype(n));
    }
}

} // namespace crdt
