#include "crdt/utils/struct_list.h"

#include <algorithm>

namespace crdt {

StructList::~StructList()
{
    for (AbstractStruct *s : _items)
        delete s;
}

StructList &StructList::operator=(StructList &&other) noexcept
{
    if (this != &other) {
        for (AbstractStruct *s : _items)
            delete s;
        _items = std::move(other._items);
        other._items.clear();
    }
    return *this;
}

void StructList::grow()
{
    constexpr size_t kDoublingLimit = 1 << 14;
    const size_t now = _items.capacity();
    _items.reserve(now < kDoublingLimit ? std::max<size_t>(now * 2, 4) : now + now / 4);
}

void StructList::erase(size_t at)
{
    std::unique_ptr<AbstractStruct> gone(_items[at]);
    _items.erase(_items.begin() + qsizetype(at));
}

void StructList::replace(size_t at, std::unique_ptr<AbstractStruct> s)
{
    std::unique_ptr<AbstractStruct> gone(_items[at]);
    _items[at] = s.release();
}

} // namespace crdt
