#pragma once

#include "crdt/structs/abstract_struct.h"

#include <cstring>
#include <memory>

namespace crdt {

// One client's structs in clock order, owned by the list. Kept as plain
// pointers inside so splits and merges in the middle move the slots with one
// memmove instead of a unique_ptr move loop; ownership enters and leaves only
// through unique_ptr. The slots are a realloc'd buffer: a large list lives in
// its own mapping, which grows in place, so a paste of millions of structs
// never holds the old and the new slots at once as a copying growth would.
class StructList final
{
public:
    StructList() = default;
    ~StructList();
    StructList(StructList &&other) noexcept : _items(other._items), _size(other._size), _capacity(other._capacity)
    {
        other._items = nullptr;
        other._size = other._capacity = 0;
    }
    StructList &operator=(StructList &&other) noexcept;
    StructList(const StructList &) = delete;
    StructList &operator=(const StructList &) = delete;

    size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    AbstractStruct *operator[](size_t i) const { return _items[i]; }
    AbstractStruct *back() const { return _items[_size - 1]; }
    AbstractStruct *const *begin() const { return _items; }
    AbstractStruct *const *end() const { return _items + _size; }

    void push_back(std::unique_ptr<AbstractStruct> s)
    {
        if (_size == _capacity)
            grow();
        _items[_size++] = s.release();
    }
    void insert(size_t at, std::unique_ptr<AbstractStruct> s)
    {
        if (_size == _capacity)
            grow();
        std::memmove(_items + at + 1, _items + at, (_size - at) * sizeof *_items);
        _items[at] = s.release();
        ++_size;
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
    void release();

    AbstractStruct **_items = nullptr;
    size_t _size = 0;
    size_t _capacity = 0;
};

} // namespace crdt
