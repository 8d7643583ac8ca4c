#pragma once

#include "crdt/types/delta.h"
#include "crdt/utils/id.h"

#include <QSet>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace crdt {

class AbstractType;
class Item;
class Transaction;

// One step of a path: a map key or an index in a list.
using PathStep = std::variant<QString, qint64>;

struct KeyChange
{
    enum class Action { Add, Update, Delete };
    Action action = Action::Add;
    Any oldValue;
};

// What a transaction changed in one type: list runs in document order, the
// items added and deleted, and the keys that changed.
struct ChangesCollection
{
    DeltaList delta;
    QSet<ID> added;
    QSet<ID> deleted;
    OrderedMap<QString, KeyChange> keys;
};

class YEvent
{
public:
    YEvent(AbstractType *target, Transaction *transaction);
    virtual ~YEvent();

    std::vector<PathStep> path() const;
    static std::vector<PathStep> getPathTo(const AbstractType *parent, const AbstractType *child);
    const ChangesCollection &collectChanges();
    // The list part's delta as counts alone: an insert holds no values and
    // carries its number of units in `count`. Whoever only needs to know
    // how far the changes reach then lists no values and no ids (for a
    // paste of many blocks, one of each per block).
    DeltaList changeCounts() const;
    bool adds(const Item *item) const;
    bool deletes(const Item *item) const;

    std::optional<ChangesCollection> changes;
    AbstractType *target;
    AbstractType *currentTarget;
    Transaction *transaction;
};

class YArrayEvent final : public YEvent
{
public:
    using YEvent::YEvent;
};

class YMapEvent final : public YEvent
{
public:
    using YEvent::YEvent;
};

class YTextEvent final : public YEvent
{
public:
    using YEvent::YEvent;
    // Rich-text delta of the change, computed on first request.
    const DeltaList &delta();

private:
    std::optional<DeltaList> _delta;
};

} // namespace crdt
