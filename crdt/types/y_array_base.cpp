/*
 * Turns list positions into edits of a type's linked chain of items. A position counts only the
 * units of countable items that are not deleted, so the searches step over the others. When a
 * position falls inside an item, the store first splits it there, and the edit then works on whole
 * items. insertGenerics() finds the left neighbour and leaves the creation of items to
 * insertGenericsAfter().
 */
#include "crdt/types/y_array_base.h"

#include "crdt/structs/item.h"
#include "crdt/types/delta.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <stdexcept>

namespace crdt {

YArrayBase::~YArrayBase() = default;

QString Delta::debugString() const
{
    QString out;
    switch (op) {
    case Op::Insert: out = QString(QStringLiteral("insert ") + insert.debugString()); break;
    case Op::Delete: out = QString(QStringLiteral("delete ") + QString::number(count)); break;
    case Op::Retain: out = QString(QStringLiteral("retain ") + QString::number(count)); break;
    }
    if (attributes)
        out += QString(QLatin1Char(' ') + Any(*attributes).debugString());
    return out;
}

void YArrayBase::insertGenerics(Transaction &tr, qint64 index, const AnyList &values)
{
    // An index equal to the length is valid and appends.
    if (index < 0 || index > length)
        throw std::out_of_range("Index out of range");
    if (index == 0) {
        insertGenericsAfter(tr, nullptr, values);
        return;
    }
    Item *n = start;
    for (; n; n = n->right) {
        if (!n->deleted() && n->countable()) {
            // For items of 3 and 4 units, index 3 stops at the first without a split. Index 5
            // becomes 2 in the second, which is split after two units; n is then the left part.
            if (index <= n->length) {
                if (index < n->length)
                    tr.doc->_store.getItemCleanStart(tr, ID(n->id().client, n->id().clock + index));
                break;
            }
            index -= n->length;
        }
    }
    insertGenericsAfter(tr, n, values);
}

void YArrayBase::insertGenericsAfter(Transaction &tr, Item *referenceItem, const AnyList &values)
{
    Item *left = referenceItem;
    YDoc *d = tr.doc;
    const qint64 client = d->clientId;
    // Read once: left moves on with each new item while right stays the same, so the new items
    // line up between the two in the order of the values.
    Item *right = left ? left->right : start;
    AnyList run;

    auto place = [&](ContentRef content) {
        // The clock comes from the store's current state, so each item must be integrated before
        // the next is created.
        auto item = Item::create(ID(client, d->_store.getState(client)), left,
                                 left ? OptID(left->lastId()) : std::nullopt, right,
                                 right ? OptID(right->id()) : std::nullopt, this, std::nullopt, std::move(content));
        left = Item::integrate(tr, std::move(item));
    };
    auto flush = [&] {
        if (run.empty())
            return;
        place(ContentAny(std::move(run)));
        // A moved-from list has no guaranteed content, so it is emptied before the next run.
        run.clear();
    };
    // Plain values gather in a run that shares one item, and flushing before each special value
    // keeps the order: 1, 2, bytes, 3 gives three items, holding 1 and 2, the bytes, and 3.
    for (const Any &value : values) {
        switch (value.kind()) {
        case Any::Kind::Bytes:
            flush();
            place(ContentBinary(value.toBytes()));
            break;
        case Any::Kind::Doc:
            flush();
            place(ContentDoc(value.doc()));
            break;
        case Any::Kind::Type:
            flush();
            place(ContentType(value.type()));
            break;
        default: run.push_back(value); break;
        }
    }
    flush();
}

void YArrayBase::deleteImpl(Transaction &tr, qint64 index, qint64 len)
{
    if (len == 0)
        return;
    StructStore &store = tr.doc->_store;
    Item *n = start;
    for (; n && index > 0; n = n->right) {
        if (!n->deleted() && n->countable()) {
            if (index < n->length)
                store.getItemCleanStart(tr, ID(n->id().client, n->id().clock + index));
            // The length is read after the split: at index 2 in an item of 5, n has shrunk to 2,
            // index drops to 0 and the loop moves on to the right part, where deletion starts.
            index -= n->length;
        }
    }
    while (len > 0 && n) {
        if (!n->deleted()) {
            if (len < n->length)
                store.getItemCleanStart(tr, ID(n->id().client, n->id().clock + len));
            n->deleteItem(tr);
            len -= n->length;
        }
        n = n->right;
    }
    // Reached when the chain ends first; the items met until then have already been deleted.
    if (len > 0)
        throw std::runtime_error("Array length exceeded");
}

} // namespace crdt
