#include "crdt/utils/struct_list.h"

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
