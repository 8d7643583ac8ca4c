/*
 * Implements a shared map that buffers its entries until it has a document. Before that, set() and
 * remove() work on a Prelim record stored as the type's kind side; afterwards they change the
 * keyed items inside a transaction. integrate() takes the buffer out and replays it through set(),
 * while getPrelim() reads nothing but the buffer.
 */
#include "crdt/types/y_map.h"

#include "crdt/structs/item.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

namespace crdt {

YMap::YMap() = default;
YMap::~YMap() = default;

void YMap::set(const QString &key, const Any &value)
{
    if (!doc) {
        if (!prelim()) {
            auto made = std::make_unique<Prelim>();
            // A block's few keys without regrowing the table.
            made->entries.reserve(4);
            setKindSide(std::move(made));
        }
        prelim()->set(key, value);
        return;
    }
    doc->transact([&](Transaction &tr) { typeMapSet(tr, key, value); });
}

Any YMap::get(const QString &key) const
{
    return tryTypeMapGet(key);
}

void YMap::remove(const QString &key)
{
    if (!doc) {
        // With no buffer there is nothing to remove, and none is made.
        if (AnyMap *entries = prelim())
            entries->remove(key);
        return;
    }
    doc->transact([&](Transaction &tr) { typeMapDelete(tr, key); });
}

bool YMap::containsKey(const QString &key) const
{
    // A key's newest item may be a deleted one, so finding an entry is not enough.
    Item *v = map.value(key, nullptr);
    return v && !v->deleted();
}

Any YMap::getPrelim(const QString &key) const
{
    return prelim() ? prelim()->value(key) : Any();
}

AnyMap YMap::toJsonMap() const
{
    AnyMap out = typeMapEnumerateValues();
    for (auto &entry : out)
        entry.second = contentToJsonValue(entry.second);
    return out;
}

void YMap::integrate(YDoc *d, Item *i)
{
    AbstractType::integrate(d, i);
    // Holds the record until the replay ends, since the entries are read from it by reference. The
    // cast below relies on Prelim being the one kind of side this class stores.
    const std::unique_ptr<KindSide> owned = takeKindSide();
    if (!owned || static_cast<const Prelim &>(*owned).entries.isEmpty())
        return;
    // Reserving for five entries gives five slots, where adding them singly would end at eight.
    const AnyMap &prelim = static_cast<const Prelim &>(*owned).entries;
    // A map made off the document and then placed keeps exactly its keys.
    if (map.isEmpty())
        map.reserve(prelim.size());
    d->transact([&](Transaction &) {
        for (const auto &entry : prelim)
            set(entry.first, entry.second);
    });
}

std::shared_ptr<AbstractType> YMap::copyEmpty() const
{
    return makePooledShared<YMap>();
}

std::shared_ptr<YEvent> YMap::makeEvent(Transaction &tr)
{
    return std::make_shared<YMapEvent>(this, &tr);
}

} // namespace crdt
