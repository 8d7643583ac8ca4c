/*
 * Manages a malloc-family buffer of owned struct pointers: growth reallocates the slots, erasing
 * and replacing free the struct that leaves, and release frees the rest, for the destructor and
 * move assignment alike.
 */
#include "crdt/utils/struct_list.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace crdt {

StructList::~StructList()
{
    release();
}

void StructList::release()
{
    for (size_t i = 0; i < _size; ++i)
        delete _items[i];
    std::free(_items);
    _items = nullptr;
    _size = _capacity = 0;
}

StructList &StructList::operator=(StructList &&other) noexcept
{
    if (this != &other) {
        release();
        _items = other._items;
        _size = other._size;
        _capacity = other._capacity;
        other._items = nullptr;
        other._size = other._capacity = 0;
    }
    return *this;
}

void StructList::grow()
{
    constexpr size_t kDoublingLimit = 1 << 14;
    const size_t now = _capacity;
    // Capacity runs 0, 4, 8 and so on up to 16384, then 20480.
    const size_t next = now < kDoublingLimit ? std::max<size_t>(now * 2, 4) : now + now / 4;
    void *grown = std::realloc(_items, next * sizeof *_items);
    // A failed realloc leaves the old buffer intact, and no field has changed yet.
    if (!grown)
        throw std::bad_alloc();
    _items = static_cast<AbstractStruct **>(grown);
    _capacity = next;
}

void StructList::erase(size_t at)
{
    // Owns the struct until return, since the memmove overwrites its slot.
    std::unique_ptr<AbstractStruct> gone(_items[at]);
    std::memmove(_items + at, _items + at + 1, (_size - at - 1) * sizeof *_items);
    --_size;
}

void StructList::replace(size_t at, std::unique_ptr<AbstractStruct> s)
{
    std::unique_ptr<AbstractStruct> gone(_items[at]);
    _items[at] = s.release();
}

} // namespace crdt
