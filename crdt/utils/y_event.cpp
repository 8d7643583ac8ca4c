/*
 * Works out what a transaction did to one shared type, by walking the type's items and asking of
 * each whether the transaction added or deleted it. List changes become a delta of retain, insert
 * and delete runs, and map changes become an action per key with the old value. Text has its own
 * walk that also tracks formatting and may delete redundant format items as it goes. Full results
 * are computed on first request and cached in the event, so they describe the state at that
 * moment.
 */
#include "crdt/utils/y_event.h"

#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <algorithm>
#include <iterator>

namespace crdt {

YEvent::YEvent(AbstractType *target, Transaction *transaction)
    : target(target), currentTarget(target), transaction(transaction)
{
}

YEvent::~YEvent() = default;

std::vector<PathStep> YEvent::path() const
{
    return getPathTo(currentTarget, target);
}

// Climbs from the child to the parent, gathering a key for map entries and an index for list
// entries. The steps come out innermost first and are reversed at the end. The climb also ends at
// a root type, which has no item.
std::vector<PathStep> YEvent::getPathTo(const AbstractType *parent, const AbstractType *child)
{
    std::vector<PathStep> steps;
    while (child->item && child != parent) {
        const Item *item = child->item;
        if (item->parentSub && !item->parentSub->isEmpty()) {
            steps.push_back(*item->parentSub);
        } else {
            // The index of the child in its parent's list, in countable units.
            qint64 i = 0;
            // Counts units rather than items: after a live run of length 3 and a deleted item, the
            // child has index 3.
            for (const Item *c = item->parent->start; c && c != item; c = c->right) {
                if (!c->deleted() && c->countable())
                    i += c->length;
            }
            steps.push_back(i);
        }
        child = item->parent;
    }
    std::reverse(steps.begin(), steps.end());
    return steps;
}

// Can be true together with deletes, for an item that was both created and removed in this
// transaction.
bool YEvent::adds(const Item *item) const
{
    return transaction->adds(item);
}

bool YEvent::deletes(const Item *item) const
{
    return transaction->deleteSet.isDeleted(item->id());
}

// One item can hold several values, and the last of them is the one that counts for a map key.
// Empty content gives a null value.
static Any lastValue(const Item *item)
{
    AnyList values = item->content()->getContent();
    return values.empty() ? Any() : values.back();
}

namespace {

// Walks a list part's items into its delta. With `sets`, inserts carry their
// values and the added and deleted ids are gathered; without, inserts carry
// only their count of units.
DeltaList listChangesOf(const YEvent &event, const TypeChange &change, ChangesCollection *sets)
{
    DeltaList delta;
    // Only map keys changed, so the list has no delta.
    if (!change.list)
        return delta;
    std::optional<Delta> last;
    // An insert run gathers here and moves into its delta once: copying
    // the run for every item made a long paste quadratic.
    AnyList inserted;
    // Closes the current run. Callers do this before starting another kind of run, so neighbouring
    // items of the same kind end up in one entry.
    auto pack = [&] {
        if (last) {
            if (last->op == Delta::Op::Insert && sets)
                last->insert = Any(std::move(inserted));
            delta.push_back(std::move(*last));
        }
        inserted = AnyList();
        last.reset();
    };
    // For the list a b c, with b deleted and x appended, this gives retain 1, delete 1, retain 1,
    // insert x.
    for (Item *item = event.target->start; item; item = item->right) {
        if (!item->content()->countable())
            continue;
        if (item->deleted()) {
            // Items deleted before this transaction, or both added and deleted in it, were not
            // visible before or after it and leave no trace.
            if (event.deletes(item) && !event.adds(item)) {
                if (!last || last->op != Delta::Op::Delete) {
                    pack();
                    last = Delta::makeDelete(0);
                }
                last->count += item->length;
                if (sets)
                    sets->deleted.insert(item->id());
            }
        } else if (event.adds(item)) {
            if (!last || last->op != Delta::Op::Insert) {
                pack();
                last = Delta::makeInsert(sets ? Any(AnyList()) : Any());
            }
            if (sets) {
                AnyList more = item->content()->getContent();
                inserted.insert(inserted.end(), std::make_move_iterator(more.begin()),
                                std::make_move_iterator(more.end()));
                sets->added.insert(item->id());
            } else {
                last->count += item->length;
            }
        } else {
            if (!last || last->op != Delta::Op::Retain) {
                pack();
                last = Delta::makeRetain(0);
            }
            last->count += item->length;
        }
    }
    // A trailing retain says nothing and is dropped; any other open run still has to be packed.
    if (last && last->op != Delta::Op::Retain)
        pack();
    return delta;
}

} // namespace

// Gives the delta with counts instead of values. It neither reads nor fills the cache of
// collectChanges.
DeltaList YEvent::changeCounts() const
{
    const TypeChange *change = transaction->changedTypes.find(target);
    return change ? listChangesOf(*this, *change, nullptr) : DeltaList();
}

// The reference points into the event's own cache and is valid as long as the event lives.
const ChangesCollection &YEvent::collectChanges()
{
    if (changes)
        return *changes;
    ChangesCollection result;
    const TypeChange *change = transaction->changedTypes.find(target);
    if (change)
        result.delta = listChangesOf(*this, *change, &result);
    if (change) {
        for (const auto &entry : target->map) {
            const QString &key = entry.first;
            if (!change->hasKey(key))
                continue;
            Item *item = entry.second;
            KeyChange kc;
            if (adds(item)) {
                // Skips older values also written in this transaction, to find what the key held
                // before it. With 1 stored earlier and then 2 and 3 set here, the walk starts at
                // 3, passes 2 and reports an update with old value 1.
                Item *prev = item->left;
                while (prev && adds(prev))
                    prev = prev->left;
                if (deletes(item)) {
                    // The new value is gone again. That is a delete if an earlier value was
                    // displaced in this transaction, and otherwise no change at all.
                    if (prev && deletes(prev)) {
                        kc.action = KeyChange::Action::Delete;
                        kc.oldValue = lastValue(prev);
                    } else {
                        continue;
                    }
                } else if (prev && deletes(prev)) {
                    kc.action = KeyChange::Action::Update;
                    kc.oldValue = lastValue(prev);
                } else {
                    // There was no earlier value, or it had already been deleted before this
                    // transaction.
                    kc.action = KeyChange::Action::Add;
                }
            } else if (deletes(item)) {
                kc.action = KeyChange::Action::Delete;
                kc.oldValue = lastValue(item);
            } else {
                // The key's current item was neither added nor deleted here, so there is nothing
                // to report.
                continue;
            }
            result.keys.set(key, kc);
        }
    }
    changes = std::move(result);
    return *changes;
}

// Builds the text delta once and returns the cached one afterwards. A target without a document
// yields an empty delta, which is cached as well.
const DeltaList &YTextEvent::delta()
{
    if (_delta)
        return *_delta;
    _delta = DeltaList();
    YDoc *doc = target->doc;
    if (!doc)
        return *_delta;
    DeltaList &out = *_delta;
    // Needs a transaction because redundant format items are deleted during the walk; inside an
    // open one it simply joins in.
    doc->transact([&](Transaction &tr) {
        enum class Action { None, Insert, Retain, Delete };
        Action action = Action::None;
        Any insert = Any(QString());
        qint64 retain = 0;
        qint64 deleteCount = 0;
        // Three views of the formatting at the walk's position: what applies now, what applied
        // before the transaction, and what a retained run must change to get from the old to the
        // new.
        Attributes currentAttributes;
        Attributes oldAttributes;
        Attributes retainAttributes;
        auto value = [](const Attributes &a, const QString &k) {
            const Any *v = a.find(k);
            return v ? *v : Any();
        };
        // Emits the pending run and resets its counter. Attributes are read at this point, so a
        // run has to be flushed before the attributes it depends on change.
        auto addOp = [&] {
            switch (action) {
            case Action::None: return;
            case Action::Delete:
                out.push_back(Delta::makeDelete(deleteCount));
                deleteCount = 0;
                break;
            case Action::Insert:
                out.push_back(Delta::makeInsert(
                    insert, currentAttributes.isEmpty() ? std::nullopt : std::optional<Attributes>(currentAttributes)));
                insert = Any(QString());
                break;
            case Action::Retain:
                out.push_back(Delta::makeRetain(
                    retain, retainAttributes.isEmpty() ? std::nullopt : std::optional<Attributes>(retainAttributes)));
                retain = 0;
                break;
            }
            action = Action::None;
        };
        for (Item *item = target->start; item; item = item->right) {
            const ContentRef c = item->content();
            const bool added = adds(item);
            const bool deletedHere = deletes(item);
            if (auto *e = c.as<ContentEmbed>()) {
                // An embed always forms an insert of its own, hence the flush before and after it.
                if (added && !deletedHere) {
                    addOp();
                    action = Action::Insert;
                    insert = e->embed;
                    addOp();
                } else if (!added && deletedHere) {
                    if (action != Action::Delete) {
                        addOp();
                        action = Action::Delete;
                    }
                    deleteCount += 1;
                } else if (!added && !item->deleted()) {
                    if (action != Action::Retain) {
                        addOp();
                        action = Action::Retain;
                    }
                    retain += 1;
                }
            } else if (auto *s = c.as<ContentString>()) {
                if (added && !deletedHere) {
                    if (action != Action::Insert) {
                        addOp();
                        action = Action::Insert;
                    }
                    insert = Any(QString(insert.toString() + s->text));
                } else if (!added && deletedHere) {
                    if (action != Action::Delete) {
                        addOp();
                        action = Action::Delete;
                    }
                    deleteCount += item->length;
                } else if (!added && !item->deleted()) {
                    if (action != Action::Retain) {
                        addOp();
                        action = Action::Retain;
                    }
                    retain += item->length;
                }
            } else if (auto *f = c.as<ContentFormat>()) {
                const QString key = f->key();
                const Any v = f->value();
                // Take plain "hello" with "ell" made bold. The opening format flushes retain 1 and
                // the closing one flushes retain 3 with bold. The final "o" is a plain retain,
                // which is dropped at the end.
                if (added && !deletedHere) {
                    // The value is already in effect here, so the new format item is redundant and
                    // is removed from the document.
                    if (value(currentAttributes, key) == v) {
                        item->deleteItem(tr);
                    } else {
                        if (action == Action::Retain)
                            addOp();
                        // Back at the value the text had before the transaction, retained text
                        // needs no change for this key.
                        if (v == value(oldAttributes, key))
                            retainAttributes.remove(key);
                        else
                            retainAttributes.set(key, v);
                    }
                } else if (!added && deletedHere) {
                    oldAttributes.set(key, v);
                    const Any cur = value(currentAttributes, key);
                    // Text after a removed format now carries the current value instead of the
                    // removed one, so later retains must say so.
                    if (cur != v) {
                        if (action == Action::Retain)
                            addOp();
                        retainAttributes.set(key, cur);
                    }
                } else if (!added && !item->deleted()) {
                    // This format was there before and stays, so it counts as the old value from
                    // here on.
                    oldAttributes.set(key, v);
                    if (const Any *r = retainAttributes.find(key)) {
                        if (*r == v) {
                            item->deleteItem(tr);
                        } else {
                            if (action == Action::Retain)
                                addOp();
                            if (v.isNull())
                                retainAttributes.set(key, Any());
                            else
                                retainAttributes.remove(key);
                        }
                    }
                }
                // Checked afresh because the branches above may have just deleted the item, and a
                // deleted format must not affect the text after it.
                if (!item->deleted()) {
                    // The pending insert was typed under the attributes in force so far and must
                    // be emitted before they change.
                    if (action == Action::Insert)
                        addOp();
                    YText::updateCurrentAttributes(currentAttributes, *f);
                }
            }
        }
        addOp();
        // Retains at the end without attributes change nothing. There can be several in a row,
        // since format items split runs.
        while (!out.empty() && out.back().op == Delta::Op::Retain && !out.back().attributes)
            out.pop_back();
    });
    return *_delta;
}

} // namespace crdt
