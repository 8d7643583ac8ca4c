/*
 * Keeps each client's structs as a run of clock ranges and finds them by binary search. Appending
 * checks that a struct starts where the last one ended, and the lookups rest on that. Lookups that
 * need a struct to start at an exact clock split the item covering it, which inserts a slot and
 * shifts the indexes after it. Range walks and redo chains are built on these two kinds of lookup.
 * Failed lookups throw rather than return null.
 */
#include "crdt/utils/struct_store.h"

#include "crdt/structs/item.h"
#include "crdt/utils/transaction.h"

#include <stdexcept>

namespace crdt {

StructStore::StructStore() = default;
StructStore::~StructStore() = default;

// The next clock expected from the client: a last struct at clock 7 with length 3 gives 10. An
// unknown client and an empty list both give 0.
qint64 StructStore::getState(qint64 client) const
{
    const StructList *structs = structsByClient.find(client);
    if (!structs || structs->empty())
        return 0;
    const auto &last = structs->back();
    return last->id().clock + last->length;
}

StateVector StructStore::getStateVector() const
{
    StateVector sv;
    writeStateVector(sv);
    return sv;
}

void StructStore::writeStateVector(StateVector &into) const
{
    // Usually the clients are those of the last call: overwrite the clocks.
    qsizetype n = 0;
    bool same = true;
    for (const auto &entry : structsByClient) {
        if (entry.second.empty())
            continue;
        // Clients must match in order as well as in number, since entries are compared by
        // position.
        if (n >= into.size() || into.at(n).first != entry.first) {
            same = false;
            break;
        }
        const auto &last = entry.second.back();
        into.at(n).second = last->id().clock + last->length;
        ++n;
    }
    // The count also catches leftover entries in `into` beyond the clients walked. On a mismatch
    // the clocks already overwritten do no harm, because the table is rebuilt from empty.
    if (same && n == into.size())
        return;
    into.clear();
    for (const auto &entry : structsByClient) {
        if (entry.second.empty())
            continue;
        const auto &last = entry.second.back();
        into.append(entry.first, last->id().clock + last->length);
    }
}

void StructStore::addStruct(std::unique_ptr<AbstractStruct> s)
{
    StructList *structs = structsByClient.find(s->id().client);
    if (!structs) {
        structs = &structsByClient[s->id().client];
    } else if (!structs->empty()) {
        const auto &last = structs->back();
        // A gap or an overlap would break the binary search and the state, which is read from the
        // last struct alone.
        if (last->id().clock + last->length != s->id().clock)
            throw std::runtime_error("Unexpected");
    }
    structs->push_back(std::move(s));
}

AbstractStruct *StructStore::getItem(const ID &id)
{
    StructList *structs = structsByClient.find(id.client);
    if (!structs || structs->empty())
        throw std::runtime_error(
            QString(QStringLiteral("No structs for client: ") + QString::number(id.client)).toStdString());
    const qsizetype index = findIndexSS(*structs, id.clock);
    if (index < 0 || index >= qsizetype(structs->size()))
        throw std::runtime_error(QString(QStringLiteral("Invalid struct index: ") + QString::number(index)
                                         + QStringLiteral(", max: ") + QString::number(structs->size()))
                                     .toStdString());
    return (*structs)[size_t(index)];
}

// Returns the index of the struct whose range holds the clock, not just one that starts there.
// With structs at 0, 3 and 5 of lengths 3, 2 and 4, clock 4 gives index 1, and clock 9 throws
// because the last range ends at 8. The last struct is tested first, so lookups near the end take
// one step.
qsizetype StructStore::findIndexSS(const StructList &structs, qint64 clock)
{
    if (structs.empty())
        throw std::runtime_error("Unexpected");
    qsizetype left = 0;
    qsizetype right = qsizetype(structs.size()) - 1;
    const AbstractStruct *mid = structs[size_t(right)];
    qint64 midclock = mid->id().clock;
    if (midclock <= clock) {
        if (clock < midclock + mid->length)
            return right;
        throw std::runtime_error("Unexpected");
    }
    const qint64 lastClock = midclock + mid->length - 1;
    // The first probe favours the last struct, where most lookups land.
    qsizetype midindex = lastClock > 0 ? qsizetype(clock / lastClock) * right : 0;
    if (midindex > right || midindex < 0)
        midindex = right;
    while (left <= right) {
        mid = structs[size_t(midindex)];
        midclock = mid->id().clock;
        if (midclock <= clock) {
            if (clock < midclock + mid->length)
                return midindex;
            left = midindex + 1;
        } else {
            right = midindex - 1;
        }
        midindex = (left + right) / 2;
    }
    throw std::runtime_error("Unexpected");
}

// Makes a struct start at `clock` where it can. An item at clock 5 with length 4, asked for clock
// 7, is split at offset 2 and the new right part lands at index + 1. A struct that is not an item
// is left whole, so the result may start before `clock`. Indexes past the split that a caller
// holds are stale afterwards; struct pointers are not moved.
qsizetype StructStore::findIndexCleanStart(Transaction &tr, StructList &structs, qint64 clock)
{
    const qsizetype index = findIndexSS(structs, clock);
    AbstractStruct *s = structs[size_t(index)];
    if (s->id().clock < clock && s->isItem()) {
        auto right = static_cast<Item *>(s)->splitItem(tr, clock - s->id().clock);
        structs.insert(size_t(index + 1), std::move(right));
        return index + 1;
    }
    return index;
}

AbstractStruct *StructStore::getItemCleanStart(Transaction &tr, const ID &id)
{
    StructList *structs = structsByClient.find(id.client);
    if (!structs || structs->empty())
        throw std::runtime_error("");
    return (*structs)[size_t(findIndexCleanStart(tr, *structs, id.clock))];
}

// Follows an item to the one that redid it, until one has no successor. The offset inside the item
// is carried along: id clock 12 in an item starting at 10 gives diff 2, and if that was redone at
// clock 30 the next lookup is for 32. The result's item is null when the chain ends at a struct
// that is not an item.
FollowRedoneResult StructStore::followRedone(const ID &id)
{
    OptID next = id;
    qint64 diff = 0;
    AbstractStruct *s = nullptr;
    do {
        if (diff > 0)
            next = ID(next->client, next->clock + diff);
        s = getItem(*next);
        diff = next->clock - s->id().clock;
        next = s->isItem() ? static_cast<Item *>(s)->redone() : OptID();
    } while (next && s->isItem());
    return {s->isItem() ? static_cast<Item *>(s) : nullptr, diff};
}

void StructStore::iterateStructs(Transaction &tr, StructList &structs, qint64 clockStart, qint64 len,
                                 const std::function<void(AbstractStruct *)> &f)
{
    if (len <= 0)
        return;
    const qint64 clockEnd = clockStart + len;
    qsizetype index = findIndexCleanStart(tr, structs, clockStart);
    AbstractStruct *s;
    do {
        s = structs[size_t(index++)];
        // Splits before the callback so that `f` sees nothing past the range. For start 4 and
        // length 5 over an item covering 0 to 9, the splits at 4 and 9 leave `f` the part 4 to 8.
        // The cut-off tail takes the slot at `index`, and its clock equals clockEnd, which ends
        // the loop.
        if (clockEnd < s->id().clock + s->length)
            findIndexCleanStart(tr, structs, clockEnd);
        f(s);
    } while (index < qsizetype(structs.size()) && structs[size_t(index)]->id().clock < clockEnd);
}

// Frees `item`, so the caller must not touch it afterwards. The GC takes over the same slot and
// has to cover the same clocks, or later searches would miss.
void StructStore::replaceStruct(Item *item, std::unique_ptr<GC> gc)
{
    StructList *structs = structsByClient.find(item->id().client);
    if (!structs || structs->empty())
        throw std::runtime_error("");
    const qsizetype index = findIndexSS(*structs, item->id().clock);
    structs->replace(size_t(index), std::move(gc));
}

} // namespace crdt
