/*
 * Declares a record of deletions, kept for each client as a list of clock runs, with operations to
 * add, merge and query runs and to process a struct store by them. The runs sit in one public map,
 * so callers can also change them directly.
 */
#pragma once

#include "crdt/utils/id.h"
#include "crdt/utils/ordered_map.h"
#include "crdt/utils/struct_store.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace crdt {

class DSEncoderV2;
class Item;
class Transaction;

struct DeleteItem
{
    // A run starts at clock and spans length units: clock 5 with length 3 covers 5, 6 and 7.
    qint64 clock = 0;
    qint64 length = 0;
    bool operator==(const DeleteItem &o) const { return clock == o.clock && length == o.length; }
    QString toString() const;
};

// Deleted units per client, as clock ranges.
class DeleteSet
{
public:
    void add(qint64 client, qint64 clock, qint64 length);
    void sortAndMergeDeleteSet();
    bool isDeleted(const ID &id) const;
    static std::optional<qsizetype> findIndexSS(const std::vector<DeleteItem> &dis, qint64 clock);
    void iterateDeletedStructs(Transaction &tr, const std::function<void(AbstractStruct *)> &f) const;
    void tryGcDeleteSet(StructStore &store, const std::function<bool(Item *)> &gcFilter) const;
    void tryMergeDeleteSet(StructStore &store) const;
    static void tryToMergeWithLeft(StructList &structs, qsizetype pos);
    static DeleteSet merge(const std::vector<const DeleteSet *> &sets);
    static void mergeDeleteSets(DeleteSet &into, const std::vector<const DeleteSet *> &sets);
    void write(DSEncoderV2 &encoder) const;
    bool isEmpty() const { return clients.isEmpty(); }

    // Reaching for a new client with operator[] inserts an empty list, after which isEmpty()
    // returns false; find() probes without inserting.
    OrderedMap<qint64, std::vector<DeleteItem>> clients;
};

} // namespace crdt
