/*
 * Records which clock ranges of each client are deleted, and uses them to visit the structs
 * concerned, collect their content, merge neighbours and write the ranges to an encoder. Ranges
 * are added unsorted; sortAndMergeDeleteSet has to run before isDeleted, whose binary search needs
 * them ordered and disjoint. Collecting and merging go through the ranges from the highest clock
 * down, so erasing a struct does not shift those still to be handled.
 */
#include "crdt/utils/delete_set.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <algorithm>

namespace crdt {

QString DeleteItem::toString() const
{
    return QString(QStringLiteral("{\"clock\":") + QString::number(clock) + QStringLiteral(",\"length\":")
                   + QString::number(length) + QLatin1Char('}'));
}

// Only appends, so ranges may be out of order or overlap until they are sorted and merged.
void DeleteSet::add(qint64 client, qint64 clock, qint64 length)
{
    clients[client].push_back(DeleteItem{clock, length});
}

// Sorts each client's ranges by clock and joins those that touch or overlap. Ranges 0 to 3 and 3
// to 5, ends excluded, become one of length 5.
void DeleteSet::sortAndMergeDeleteSet()
{
    for (auto &entry : clients) {
        auto &dels = entry.second;
        std::sort(dels.begin(), dels.end(), [](const DeleteItem &a, const DeleteItem &b) { return a.clock < b.clock; });
        // w counts the ranges kept so far, and the last of them is the one that may still grow.
        // Writing in place works because w never passes r.
        size_t w = 1;
        for (size_t r = 1; r < dels.size(); ++r) {
            DeleteItem &left = dels[w - 1];
            const DeleteItem right = dels[r];
            if (left.clock + left.length >= right.clock) {
                // The maximum matters when the right range lies inside the left: clock 0 length 10
                // and clock 2 length 3 stay at length 10, not 5.
                left.length = std::max(left.length, right.clock + right.length - left.clock);
            } else {
                if (w < r)
                    dels[w] = right;
                ++w;
            }
        }
        // An empty list is left alone, because w starts at 1 and would give it a made-up range.
        if (!dels.empty())
            dels.resize(w);
    }
}

// Binary search over sorted, disjoint ranges whose end is excluded. With clock 0 length 3 and
// clock 5 length 2, clock 6 gives index 1 and clock 3 gives none.
std::optional<qsizetype> DeleteSet::findIndexSS(const std::vector<DeleteItem> &dis, qint64 clock)
{
    qsizetype left = 0;
    qsizetype right = qsizetype(dis.size()) - 1;
    while (left <= right) {
        const qsizetype mid = (left + right) / 2;
        const DeleteItem &d = dis[size_t(mid)];
        if (clock < d.clock)
            right = mid - 1;
        else if (clock < d.clock + d.length)
            return mid;
        else
            left = mid + 1;
    }
    return std::nullopt;
}

bool DeleteSet::isDeleted(const ID &id) const
{
    const auto *dis = clients.find(id.client);
    return dis && findIndexSS(*dis, id.clock).has_value();
}

void DeleteSet::iterateDeletedStructs(Transaction &tr, const std::function<void(AbstractStruct *)> &f) const
{
    StructStore &store = tr.doc->_store;
    for (const auto &entry : clients) {
        StructList *structs = store.structs(entry.first);
        if (!structs || structs->empty())
            continue;
        for (const DeleteItem &del : entry.second)
            store.iterateStructs(tr, *structs, del.clock, del.length, f);
    }
}

void DeleteSet::tryGcDeleteSet(StructStore &store, const std::function<bool(Item *)> &gcFilter) const
{
    for (const auto &entry : clients) {
        StructList *structs = store.structs(entry.first);
        if (!structs || structs->empty())
            continue;
        for (auto di = entry.second.rbegin(); di != entry.second.rend(); ++di) {
            const qint64 endClock = di->clock + di->length;
            for (qsizetype si = StructStore::findIndexSS(*structs, di->clock);
                 si < qsizetype(structs->size()) && (*structs)[size_t(si)]->id().clock < endClock; ++si) {
                // Re-read the slot each time: collecting a nested type swaps later slots.
                AbstractStruct *s = (*structs)[size_t(si)];
                if (!s->isItem())
                    continue;
                auto *item = static_cast<Item *>(s);
                // A struct in the range is collected only if it is deleted, not marked to be kept
                // and accepted by the filter.
                if (item->deleted() && !item->keep() && gcFilter(item))
                    item->gc(store, false);
            }
        }
    }
}

void DeleteSet::tryMergeDeleteSet(StructStore &store) const
{
    for (const auto &entry : clients) {
        StructList *structs = store.structs(entry.first);
        if (!structs || structs->empty())
            continue;
        for (auto di = entry.second.rbegin(); di != entry.second.rend(); ++di) {
            // The last clock inside the range: clock 10 and length 5 give 14.
            const qint64 lastClock = di->clock + di->length - 1;
            qsizetype found;
            try {
                found = StructStore::findIndexSS(*structs, lastClock);
            } catch (...) {
                // A range whose last clock the store cannot find is skipped, and the others are
                // still merged.
                continue;
            }
            // Starts one struct right of the range, so its last struct can also join the neighbour
            // behind it. Going left, a merge erases slot si and leaves the lower slots in place.
            qsizetype mostRight = std::min(qsizetype(structs->size()) - 1, 1 + found);
            for (qsizetype si = mostRight; si > 0 && (*structs)[size_t(si)]->id().clock >= di->clock; --si)
                tryToMergeWithLeft(*structs, si);
        }
    }
}

// Joins the struct at pos into the one before it and erases its slot. Both must be items or both
// not, and both deleted or both live.
void DeleteSet::tryToMergeWithLeft(StructList &structs, qsizetype pos)
{
    if (pos <= 0 || pos >= qsizetype(structs.size()))
        return;
    AbstractStruct *left = structs[size_t(pos - 1)];
    AbstractStruct *right = structs[size_t(pos)];
    if (left->deleted() != right->deleted() || left->isItem() != right->isItem())
        return;
    if (!left->mergeWith(right))
        return;
    // Has to run before the erase while r can still be read. Counting the freed item tells a text
    // that its remembered pointer may be stale, and a map entry that pointed to r now points to
    // the merged item.
    if (right->isItem()) {
        auto *r = static_cast<Item *>(right);
        r->parent->noteFreedItem();
        if (r->parentSub && r->parent->map.value(*r->parentSub, nullptr) == r)
            r->parent->map.set(*r->parentSub, static_cast<Item *>(left));
    }
    structs.erase(size_t(pos));
}

// The first set that names a client gathers its ranges from all later sets, which then skip that
// client. A client already in into is skipped too, so into should start without the clients of the
// sets, as in merge.
void DeleteSet::mergeDeleteSets(DeleteSet &into, const std::vector<const DeleteSet *> &sets)
{
    for (size_t i = 0; i < sets.size(); ++i) {
        for (const auto &entry : sets[i]->clients) {
            const qint64 client = entry.first;
            if (into.clients.contains(client))
                continue;
            std::vector<DeleteItem> dels = entry.second;
            for (size_t j = i + 1; j < sets.size(); ++j) {
                if (const auto *more = sets[j]->clients.find(client))
                    dels.insert(dels.end(), more->begin(), more->end());
            }
            into.clients.set(client, std::move(dels));
        }
    }
    into.sortAndMergeDeleteSet();
}

DeleteSet DeleteSet::merge(const std::vector<const DeleteSet *> &sets)
{
    DeleteSet result;
    mergeDeleteSets(result, sets);
    return result;
}

void DeleteSet::write(DSEncoderV2 &encoder) const
{
    ByteArrayOutputStream &rest = encoder.restEncoder();
    rest.writeVarUint(quint64(clients.size()));
    for (const auto &entry : clients) {
        // Each client's ranges start from a fresh clock state, so they do not build on the client
        // written before.
        encoder.resetDsCurVal();
        rest.writeVarUint(quint64(entry.first));
        rest.writeVarUint(quint64(entry.second.size()));
        for (const DeleteItem &item : entry.second) {
            encoder.writeDsClock(item.clock);
            encoder.writeDsLen(item.length);
        }
    }
}

} // namespace crdt
