#pragma once

#include <QHash>

#include <utility>
#include <vector>

namespace crdt {

// Insertion-ordered map with hashed lookup. Rewriting a key keeps its place.
template<class K, class V>
class OrderedMap
{
public:
    using Entry = std::pair<K, V>;

    bool contains(const K &key) const { return _index.contains(key); }
    qsizetype size() const { return qsizetype(_entries.size()); }
    bool isEmpty() const { return _entries.empty(); }

    V *find(const K &key)
    {
        auto it = _index.constFind(key);
        return it == _index.cend() ? nullptr : &_entries[size_t(*it)].second;
    }
    const V *find(const K &key) const
    {
        auto it = _index.constFind(key);
        return it == _index.cend() ? nullptr : &_entries[size_t(*it)].second;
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
        _index.insert(key, qsizetype(_entries.size()));
        _entries.emplace_back(key, V());
        return _entries.back().second;
    }
    void set(const K &key, V value) { (*this)[key] = std::move(value); }
    bool remove(const K &key)
    {
        auto it = _index.find(key);
        if (it == _index.end())
            return false;
        const qsizetype at = *it;
        _index.erase(it);
        _entries.erase(_entries.begin() + at);
        for (qsizetype i = at; i < qsizetype(_entries.size()); ++i)
            _index[_entries[size_t(i)].first] = i;
        return true;
    }
    void clear()
    {
        _entries.clear();
        _index.clear();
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
    std::vector<Entry> _entries;
    QHash<K, qsizetype> _index;
};

} // namespace crdt
