#pragma once

#include <mutex>
#include <optional>
#include <unordered_map>

namespace crdt {

// Values the few objects that need them keep outside their own fields, by
// object. Locked: documents live on several threads.
template <typename Key, typename Value>
class SideTable
{
public:
    void set(const Key *key, Value value)
    {
        const std::lock_guard guard(_lock);
        _values[key] = std::move(value);
    }
    std::optional<Value> find(const Key *key) const
    {
        const std::lock_guard guard(_lock);
        const auto it = _values.find(key);
        return it == _values.end() ? std::nullopt : std::optional<Value>(it->second);
    }
    void erase(const Key *key)
    {
        const std::lock_guard guard(_lock);
        _values.erase(key);
    }

private:
    mutable std::mutex _lock;
    std::unordered_map<const Key *, Value> _values;
};

} // namespace crdt
