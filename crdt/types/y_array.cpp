/*
 * Implements a shared list that works in two ways, chosen by whether doc is set. Without a
 * document, insert() and remove() edit a preliminary list; with one, they change the item chain
 * inside a transaction. integrate() carries the preliminary values over by calling the same
 * insert(). The readers walk the chain alone and so do not show preliminary values.
 */
#include "crdt/types/y_array.h"

#include "crdt/structs/item.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <stdexcept>

namespace crdt {

YArray::YArray() = default;
YArray::~YArray() = default;

void YArray::insert(qint64 index, const AnyList &values)
{
    if (!doc) {
        if (index < 0 || index > qint64(_prelim ? _prelim->size() : 0))
            throw std::out_of_range("Index out of range");
        if (!_prelim)
            _prelim = std::make_unique<AnyList>();
        _prelim->insert(_prelim->begin() + index, values.begin(), values.end());
        return;
    }
    doc->transact([&](Transaction &tr) { insertGenerics(tr, index, values); });
}

void YArray::remove(qint64 index, qint64 len)
{
    if (!doc) {
        if (len <= 0)
            return;
        // With no list the bound is 0, so even index 0 with len 1 throws before _prelim is
        // dereferenced.
        if (index < 0 || index + len > qint64(_prelim ? _prelim->size() : 0))
            throw std::out_of_range("Index out of range");
        _prelim->erase(_prelim->begin() + index, _prelim->begin() + index + len);
        return;
    }
    doc->transact([&](Transaction &tr) { deleteImpl(tr, index, len); });
}

Any YArray::get(qint64 index) const
{
    for (Item *n = start; n; n = n->right) {
        if (n->deleted() || !n->countable())
            continue;
        // For items of 3 and 2 units, index 4 becomes 1 after the first and picks the second value
        // of the next. An index past the end gives an empty Any.
        if (index < n->length) {
            AnyList values = n->content()->getContent();
            return index < qint64(values.size()) ? values[size_t(index)] : Any();
        }
        index -= n->length;
    }
    return Any();
}

AnyList YArray::enumerateList() const
{
    AnyList out;
    for (Item *n = start; n; n = n->right) {
        if (n->deleted() || !n->countable())
            continue;
        AnyList values = n->content()->getContent();
        out.insert(out.end(), values.begin(), values.end());
    }
    return out;
}

AnyList YArray::toJsonList() const
{
    AnyList out = enumerateList();
    for (Any &v : out)
        v = contentToJsonValue(v);
    return out;
}

void YArray::integrate(YDoc *d, Item *i)
{
    AbstractType::integrate(d, i);
    // Taken out of the member so that the array keeps no list afterwards. The base call has to
    // come before, because insert() chooses the chain only when doc is set.
    const std::unique_ptr<AnyList> prelim = std::move(_prelim);
    if (prelim && !prelim->empty())
        insert(0, *prelim);
}

std::shared_ptr<AbstractType> YArray::copyEmpty() const
{
    return makePooledShared<YArray>();
}

std::shared_ptr<YEvent> YArray::makeEvent(Transaction &tr)
{
    return std::make_shared<YArrayEvent>(this, &tr);
}

} // namespace crdt
