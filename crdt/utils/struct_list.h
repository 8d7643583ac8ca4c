#pragma once

#include "crdt/structs/abstract_struct.h"

#include <memory>
#include <vector>

namespace crdt {

// One client's structs in clock order, owned by the list. Kept as plain
// pointers inside so splits and merges in the middle move the slots with one
// memmove instead of a unique_ptr move loop; ownership enters and leaves only
// through unique_ptr.
class StructList final
{
public:
    StructList() = default;
    ~StructList();
    StructList(StructList &&other) noexcept : _items(std::move(other._items)) { other._items.clear(); }
    StructList &operator=(StructList &&other) noexcept;
    StructList(const StructList &) = delete;
    StructList &operator=(const StructList &) = delete;

    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    AbstractStruct *operator[](size_t i) const { return _items[i]; }
    AbstractStruct *back() const { return _items.back(); }
    auto begin() const { return _items.cbegin(); }
    auto end() const { return _items.cend(); }

    void push_back(std::unique_ptr<AbstractStruct> s)
    {
        if (_items.size() == _items.capacity())
            grow();
        _items.push_back(s.release());
    }
    void insert(size_t at, std::unique_ptr<AbstractStruct> s)
    {
        if (_items.size() == _items.capacity())
            grow();
        _items.insert(_items.begin() + qsizetype(at), s.release());
    }
    // Frees the struct at `at`.
    void erase(size_t at);
    // Frees the struct at `at` and puts `s` in its slot.
    void replace(size_t at, std::unique_ptr<AbstractStruct> s);

private:
    // Doubles while small; past that grows by a quarter, since a large
    // document's list is most of a slot per struct and doubling would leave
    // up to as much again unused.
    void grow();

    std::vector<AbstractStruct *> _items;
};

} // namespace crdt
