#pragma once

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace crdt {

// Callbacks keyed by owner, called in insertion order. A second registration
// under the same owner replaces the first in place. Adding or removing while
// the table is being called ends that call with an error, since the iteration
// would otherwise skip or repeat callbacks.
template<class... Args>
class ListenerMap
{
public:
    using Callback = std::function<void(Args...)>;

    void set(const void *owner, Callback cb)
    {
        for (auto &e : _entries) {
            if (e.first == owner) {
                e.second = std::move(cb);
                return;
            }
        }
        ++_changes;
        _entries.emplace_back(owner, std::move(cb));
    }
    bool remove(const void *owner)
    {
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->first == owner) {
                ++_changes;
                _entries.erase(it);
                return true;
            }
        }
        return false;
    }
    bool isEmpty() const { return _entries.empty(); }
    size_t size() const { return _entries.size(); }
    bool contains(const void *owner) const
    {
        for (auto &e : _entries)
            if (e.first == owner)
                return true;
        return false;
    }

    void invoke(Args... args)
    {
        if (_entries.empty())
            return;
        const unsigned long long start = _changes;
        for (size_t i = 0; i < _entries.size(); ++i) {
            Callback cb = _entries[i].second;
            cb(args...);
            if (_changes != start)
                throw std::runtime_error("Concurrent modification during iteration");
        }
    }

private:
    std::vector<std::pair<const void *, Callback>> _entries;
    unsigned long long _changes = 0;
};

// Plain list of callbacks with the same modification rule.
template<class... Args>
class ListenerList
{
public:
    using Callback = std::function<void(Args...)>;

    void add(Callback cb)
    {
        ++_changes;
        _entries.push_back(std::move(cb));
    }
    void clear()
    {
        ++_changes;
        _entries.clear();
    }
    bool isEmpty() const { return _entries.empty(); }
    void invoke(Args... args)
    {
        if (_entries.empty())
            return;
        const unsigned long long start = _changes;
        for (size_t i = 0; i < _entries.size(); ++i) {
            Callback cb = _entries[i];
            cb(args...);
            if (_changes != start)
                throw std::runtime_error("Concurrent modification during iteration");
        }
    }

private:
    std::vector<Callback> _entries;
    unsigned long long _changes = 0;
};

} // namespace crdt
