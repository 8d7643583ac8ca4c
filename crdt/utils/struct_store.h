#pragma once

#include "crdt/structs/abstract_struct.h"
#include "crdt/utils/struct_list.h"
#include "crdt/utils/ordered_map.h"

#include <functional>
#include <memory>
#include <vector>

namespace crdt {

class GC;
class Item;
class Transaction;

using StateVector = OrderedMap<qint64, qint64>;

struct FollowRedoneResult
{
    Item *item = nullptr;
    qint64 diff = 0;
};

// Owns every struct of a document, per client in clock order. Splits insert
// the right part after the left one; collection swaps an item for a GC in
// place, so indexes stay valid while a list is walked.
class StructStore final
{
public:
    StructStore();
    ~StructStore();
    StructStore(const StructStore &) = delete;
    StructStore &operator=(const StructStore &) = delete;

    qint64 getState(qint64 client) const;
    StateVector getStateVector() const;
    // Same as getStateVector, written into `into` so its storage is reused.
    void writeStateVector(StateVector &into) const;
    void addStruct(std::unique_ptr<AbstractStruct> s);
    AbstractStruct *getItem(const ID &id);
    static qsizetype findIndexSS(const StructList &structs, qint64 clock);
    qsizetype findIndexCleanStart(Transaction &tr, StructList &structs, qint64 clock);
    AbstractStruct *getItemCleanStart(Transaction &tr, const ID &id);
    FollowRedoneResult followRedone(const ID &id);
    void iterateStructs(Transaction &tr, StructList &structs, qint64 clockStart, qint64 len,
                        const std::function<void(AbstractStruct *)> &f);
    void replaceStruct(Item *item, std::unique_ptr<GC> gc);

    StructList *structs(qint64 client) { return structsByClient.find(client); }

    OrderedMap<qint64, StructList> structsByClient;
};

} // namespace crdt
