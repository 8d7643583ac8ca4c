/*
 * Converts between a numeric index in a shared type and a position anchored to a unit's ID. Going
 * out, the item list is walked to the unit at the index; coming back, the anchor is looked up in
 * the document's store and the visible units to its left are counted. Without an anchor, the sign
 * of the association picks the start or the end of the type.
 */
#include "crdt/utils/relative_position.h"

#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/types/y_map.h"
#include "crdt/utils/y_doc.h"

#include <stdexcept>

namespace crdt {

RelativePosition RelativePosition::fromTypeItem(AbstractType &type, OptID itemId, qint64 association)
{
    RelativePosition pos;
    pos.association = association;
    pos.itemId = itemId;
    // A type with no item is a root, known by its key; a nested one is known by the item holding
    // it.
    if (!type.item)
        pos.typeName = type.findRootTypeKey();
    else
        pos.typeId = type.item->id();
    return pos;
}

RelativePosition RelativePosition::fromTypeIndex(AbstractType &type, qint64 index, qint64 association)
{
    if (association < 0) {
        if (index == 0)
            return fromTypeItem(type, std::nullopt, association);
        // A negative association anchors to the unit before the index. With items of lengths 3 and
        // 4, index 3 becomes 2, the first item's last unit; association 0 would pick the second
        // item's first.
        --index;
    }
    for (Item *t = type.start; t; t = t->right) {
        if (!t->deleted() && t->countable()) {
            if (index < t->length)
                return fromTypeItem(type, ID(t->id().client, t->id().clock + index), association);
            index -= t->length;
        }
        if (!t->right && association < 0)
            return fromTypeItem(type, t->lastId(), association);
    }
    return fromTypeItem(type, std::nullopt, association);
}

std::optional<AbsolutePosition> AbsolutePosition::tryCreateFromRelativePosition(const RelativePosition &rpos, YDoc &doc)
{
    StructStore &store = doc._store;
    std::shared_ptr<AbstractType> type;
    qint64 index = 0;
    if (rpos.itemId) {
        const ID id = *rpos.itemId;
        // The client's state has not reached this clock, so the unit cannot be resolved yet.
        if (store.getState(id.client) <= id.clock)
            return std::nullopt;
        FollowRedoneResult res = store.followRedone(id);
        Item *right = res.item;
        if (!right)
            return std::nullopt;
        type = right->parent->shared_from_this();
        if (!type->isDeletedNested()) {
            // A deleted anchor adds nothing, leaving the place where it stood. Otherwise a
            // negative association steps past the unit: diff 2 gives 3.
            index = (right->deleted() || !right->countable()) ? 0 : res.diff + (rpos.association >= 0 ? 0 : 1);
            for (Item *n = right->left; n; n = n->left) {
                if (!n->deleted() && n->countable())
                    index += n->length;
            }
        }
    } else {
        if (rpos.typeName) {
            type = doc.get<AbstractType>(*rpos.typeName, [] { return std::make_shared<AbstractType>(); });
        } else if (rpos.typeId) {
            const ID id = *rpos.typeId;
            if (store.getState(id.client) <= id.clock)
                return std::nullopt;
            Item *holder = store.followRedone(id).item;
            auto *ct = holder ? holder->content().as<ContentType>() : nullptr;
            if (!ct)
                return std::nullopt;
            type = ct->type;
        } else {
            throw std::runtime_error("");
        }
        if (rpos.association >= 0) {
            if (auto m = std::dynamic_pointer_cast<YMap>(type))
                index = m->prelimSize();
            else
                index = type->length;
        }
    }
    return AbsolutePosition{type, index, rpos.association};
}

} // namespace crdt
