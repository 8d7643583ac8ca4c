#pragma once

#include <QHash>

#include <utility>
#include <vector>

namespace crdt {

// Insertion-ordered map. Rewriting a key keeps its place. Small maps (most
// attribute sets, per-transaction tables) are searched linearly and never
// allocate a hash index; larger ones get one.
template<class K, class V>
class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    bool contains(const K &key) const { return indexOf(key) >= 0; }
    qsizetype size() const { return qsizetype(_entries.size()); }
    bool isEmpty() const { return _entries.empty(); }

    V *find(const K &key)
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &_entries[size_t(i)].second;
    }
    const V *find(const K &key) const
    {
        const qsizetype i = indexOf(key);
        return i < 0 ? nullptr : &_entries[size_t(i)].second;
    }
    V value(const K &key, const V &fallback = V()) const
    {
        const V *v = find(key);
        return v ? *v : fallback;
    }
    V &operator[](const K &key)
    {
        if (V *v = find(key))
            return *v;
        _entries.emplace_back(key, V());
        if (!_index.isEmpty())
            _index.insert(key, qsizetype(_entries.size()) - 1);
        else if (_entries.size() > kLinearLimit)
            rebuildIndex();
        return _entries.back().second;
    }
    void set(const K &key, V value) { (*this)[key] = std::move(value); }
    // Adds a key the caller knows is absent, without searching for it.
    V &append(const K &key, V value)
    {
        _entries.emplace_back(key, std::move(value));
        if (!_index.isEmpty())
            _index.insert(key, qsizetype(_entries.size()) - 1);
        else if (_entries.size() > kLinearLimit)
            rebuildIndex();
        return _entries.back().second;
    }
    bool remove(const K &key)
    {
        const qsizetype at = indexOf(key);
        if (at < 0)
            return false;
        _entries.erase(_entries.begin() + at);
        if (!_index.isEmpty())
            rebuildIndex();
        return true;
    }
    void clear()
    {
        // The index exists only beside more than kLinearLimit entries.
        if (_entries.empty())
            return;
        _entries.clear();
        // Most maps never grow an index; clearing an empty hash is not free.
        if (!_index.isEmpty())
            _index.clear();
    }

    // Room for `count` entries in all, for a caller that knows how many come.
    void reserve(qsizetype count) { _entries.reserve(size_t(count)); }

    void swap(OrderedMap &other) noexcept
    {
        _entries.swap(other._entries);
        _index.swap(other._index);
    }

    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    const Entry &at(qsizetype i) const { return _entries[size_t(i)]; }
    Entry &at(qsizetype i) { return _entries[size_t(i)]; }

    // Equal entries in any order: attribute maps built in different orders
    // describe the same formatting.
    bool operator==(const OrderedMap &other) const
    {
        if (_entries.size() != other._entries.size())
            return false;
        for (const auto &e : _entries) {
            const V *v = other.find(e.first);
            if (!v || !(*v == e.second))
                return false;
        }
        return true;
    }
    bool operator!=(const OrderedMap &other) const { return !(*this == other); }

private:
    static constexpr size_t kLinearLimit = 8;

    qsizetype indexOf(const K &key) const
    {
        if (_index.isEmpty()) {
            for (size_t i = 0; i < _entries.size(); ++i) {
                if (_entries[i].first == key)
                    return qsizetype(i);
            }
            return -1;
        }
        auto it = _index.constFind(key);
        return it == _index.cend() ? -1 : *it;
    }
    void rebuildIndex()
    {
        _index.clear();
        if (_entries.size() <= kLinearLimit)
            return;
        for (size_t i = 0; i < _entries.size(); ++i)
            _index.insert(_entries[i].first, qsizetype(i));
    }

    std::vector<Entry> _entries;
    QHash<K, qsizetype> _index;
};

} // namespace crdt
