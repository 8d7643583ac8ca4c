/*
 * Implements what the shared types have in common: their link to a document and item, map entries,
 * event delivery and per-type extra storage. A map entry is a chain of items whose newest one sits
 * in the key table; writes add to its right, and reads treat a deleted newest item as an absent
 * key. Events are recorded on the changed type and its ancestors before the type's own handler
 * runs. Handlers, attachments and the kind side live in Extras and in Rare inside it, both created
 * on first use, so readers must allow for either being null.
 */
#include "crdt/types/abstract_type.h"

#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <QHash>

#include <stdexcept>

namespace crdt {

namespace {

// Short string values of map keys (a block's type, an alignment, a language)
// repeat across a document's many maps; each thread keeps one copy of the
// first few hundred and every value equal to one shares its characters.
class SharedMapValueStrings
{
public:
    // The lookup comes before the size check, so strings already in the table are shared even once
    // it is full. A new string is then returned with the caller's own buffer.
    Any take(const QString &value)
    {
        if (value.size() > kLength)
            return Any(value);
        if (const auto it = _strings.constFind(value); it != _strings.cend())
            return Any(*it);
        if (_strings.size() >= kCount)
            return Any(value);
        // Its own copy, so no caller's larger buffer stays alive in the table.
        const QString own(value.constData(), value.size());
        // Key and value are the same implicitly shared QString, so the entry costs one buffer.
        _strings.insert(own, own);
        return Any(own);
    }

private:
    // Counted in UTF-16 units and inclusive: 24 are shared, 25 are not.
    static constexpr qsizetype kLength = 24;
    // Entries are not removed, so this bound is what limits the table's memory in each thread.
    static constexpr qsizetype kCount = 512;
    QHash<QString, QString> _strings;
};

Any sharedMapValue(const Any &value)
{
    if (!value.isString())
        return value;
    // One table per thread, so no lock is needed.
    thread_local SharedMapValueStrings strings;
    return strings.take(value.stringRef());
}

} // namespace

AbstractType::AbstractType() = default;
AbstractType::~AbstractType() = default;

void AbstractType::integrate(YDoc *d, Item *i)
{
    doc = d;
    item = i;
}

std::shared_ptr<AbstractType> AbstractType::copyEmpty() const
{
    throw std::logic_error("not implemented");
}

int AbstractType::typeRef() const
{
    throw std::logic_error("not implemented");
}

std::shared_ptr<YEvent> AbstractType::makeEvent(Transaction &)
{
    return nullptr;
}

Item *AbstractType::first() const
{
    // Returns null when the list is empty or holds only deleted items.
    Item *n = start;
    while (n && n->deleted())
        n = n->right;
    return n;
}

QString AbstractType::findRootTypeKey() const
{
    if (!doc)
        throw std::runtime_error("");
    return doc->findRootTypeKey(this);
}

Any AbstractType::toJson()
{
    // shared_from_this needs the object to be owned by a shared_ptr; for one on the stack it
    // throws std::bad_weak_ptr.
    return contentToJsonValue(Any(shared_from_this()));
}

Any AbstractType::contentToJsonValue(const Any &value)
{
    if (!value.isType())
        return value;
    auto type = value.type();
    // The casts also match derived classes, which convert like their base. A type of another kind
    // falls through and is returned unchanged.
    if (auto m = std::dynamic_pointer_cast<YMap>(type))
        return Any(m->toJsonMap());
    if (auto t = std::dynamic_pointer_cast<YText>(type))
        return Any(t->toString());
    if (auto a = std::dynamic_pointer_cast<YArray>(type))
        return Any(a->toJsonList());
    return value;
}

void AbstractType::typeMapSet(Transaction &tr, const QString &key, const Any &value)
{
    // May be a deleted item. The new one is still placed to its right, which is how a removed key
    // keeps its place in the table.
    Item *left = map.value(key, nullptr);
    YDoc *d = tr.doc;
    const auto place = [&](ContentRef content) {
        // The id takes the client's next free clock from the store, and the last id of the left
        // neighbour becomes the origin, or none for a first write.
        Item::integrate(tr, Item::create(ID(d->clientId, d->_store.getState(d->clientId)), left,
                                         left ? OptID(left->lastId()) : std::nullopt, nullptr, std::nullopt, this, key,
                                         std::move(content)));
    };
    switch (value.kind()) {
    case Any::Kind::Doc: place(ContentDoc(value.doc())); break;
    case Any::Kind::Bytes: place(ContentBinary(value.toBytes())); break;
    case Any::Kind::Type: {
        auto type = value.type();
        if (!type->doc)
            type->doc = d;
        place(ContentType(type));
        break;
    }
    default: place(ContentAny(sharedMapValue(value))); break;
    }
}

Any AbstractType::tryTypeMapGet(const QString &key) const
{
    Item *v = map.value(key, nullptr);
    if (!v || v->deleted())
        return Any();
    AnyList values = v->content()->getContent();
    // An item may hold several values, and the last is the current one. Missing, deleted and empty
    // entries come back as null, just like a stored null.
    return values.empty() ? Any() : values.back();
}

void AbstractType::typeMapDelete(Transaction &tr, const QString &key)
{
    // The entry stays in the table with its item marked deleted, so readers have to test deleted()
    // themselves.
    if (Item *v = map.value(key, nullptr))
        v->deleteItem(tr);
}

AnyMap AbstractType::typeMapEnumerateValues() const
{
    AnyMap out;
    for (const auto &entry : map) {
        Item *v = entry.second;
        if (v->deleted())
            continue;
        AnyList values = v->content()->getContent();
        // A live item without values still yields its key, with null as the value.
        out.set(entry.first, values.empty() ? Any() : values.back());
    }
    return out;
}

void AbstractType::callTypeObservers(Transaction &tr, const std::shared_ptr<YEvent> &event)
{
    AbstractType *t = this;
    while (true) {
        tr.addParentEvent(t, event);
        // A type without an item is a root or detached, so the walk ends there. For a map inside
        // an array inside the root, the event is recorded three times.
        if (!t->item)
            break;
        t = t->item->parent;
    }
    invokeEventHandlers();
}

void AbstractType::invokeEventHandlers()
{
    if (hasEventHandler()) {
        // Taken into a local first, because the handler may replace or clear itself while it runs.
        auto handler = _extras->rare->eventHandler.get();
        handler(*this, YEventArgs{});
    }
}

void AbstractType::callDeepEventHandlerListeners(const std::vector<std::shared_ptr<YEvent>> &events)
{
    if (hasDeepEventHandler()) {
        auto handler = _extras->rare->deepEventHandler.get();
        handler(*this, YDeepEventArgs{events});
    }
}

bool AbstractType::observed() const
{
    if (hasEventHandler())
        return true;
    // Plain handlers count only on the type itself, deep handlers on the type or one of its
    // ancestors, because events travel upwards.
    for (const AbstractType *t = this; t; t = t->item ? t->item->parent : nullptr) {
        if (t->hasDeepEventHandler())
            return true;
    }
    return false;
}

bool AbstractType::isDeletedNested() const
{
    // Collection clears the item pointer, so the flag is needed to recognise a type whose item is
    // already gone. Only the type's own item is checked, not its ancestors.
    return collected || (item && item->deleted());
}

AbstractType::Extras &AbstractType::extras()
{
    if (!_extras)
        _extras = std::make_unique<Extras>();
    return *_extras;
}

AbstractType::Rare &AbstractType::rare()
{
    Extras &own = extras();
    if (!own.rare)
        own.rare = std::make_unique<Rare>();
    return *own.rare;
}

AbstractType::KindSide::~KindSide() = default;

void AbstractType::setKindSide(std::unique_ptr<KindSide> side)
{
    rare().side = std::move(side);
}

std::unique_ptr<AbstractType::KindSide> AbstractType::takeKindSide()
{
    if (!_extras || !_extras->rare)
        return nullptr;
    Rare &own = *_extras->rare;
    std::unique_ptr<KindSide> side = std::move(own.side);
    // Rare is freed only if it holds no handler and no attachment node. The reference own dangles
    // after the reset and must not be used below it.
    if (!own.eventHandler && !own.deepEventHandler && !own.more)
        _extras->rare.reset();
    // Counters nothing has counted yet: no cache can hold them.
    if (_extras->holdsOnlyCounters() && _extras->epoch == 0 && _extras->freedItems == 0)
        _extras.reset();
    return side;
}

void AbstractType::dropCounters()
{
    if (!_extras)
        return;
    // Handlers or attachments keep the block alive, in which case only the counters go back to
    // zero.
    if (_extras->holdsOnlyCounters())
        _extras.reset();
    else
        _extras->epoch = _extras->freedItems = 0;
}

void AbstractType::setAttachment(const void *owner, std::any value)
{
    Extras &own = extras();
    // The inline slot is empty only while the list behind it is empty, because removeAttachment
    // refills it from there. A free slot thus means that the owner has no older entry in the list.
    if (own.owner == owner || !own.owner) {
        own.owner = owner;
        own.value = std::move(value);
        return;
    }
    Rare &more = rare();
    for (Attachment *n = more.more.get(); n; n = n->next.get()) {
        if (n->owner == owner) {
            n->value = std::move(value);
            return;
        }
    }
    auto node = std::make_unique<Attachment>();
    node->owner = owner;
    node->value = std::move(value);
    node->next = std::move(more.more);
    more.more = std::move(node);
}

const std::any *AbstractType::attachment(const void *owner) const
{
    if (!_extras)
        return nullptr;
    // An empty slot has a null owner, so without the first test a null argument would match it.
    if (owner && _extras->owner == owner)
        return &_extras->value;
    if (!_extras->rare)
        return nullptr;
    for (const Attachment *n = _extras->rare->more.get(); n; n = n->next.get()) {
        if (n->owner == owner)
            return &n->value;
    }
    return nullptr;
}

bool AbstractType::removeAttachment(const void *owner)
{
    if (!_extras || !owner)
        return false;
    Extras &own = *_extras;
    if (own.owner == owner) {
        // The next node moves into the slot, so the slot stays first.
        if (std::unique_ptr<Attachment> next = own.rare ? std::move(own.rare->more) : nullptr) {
            // With A in the slot and B, C in the list, removing A puts B in the slot and leaves C
            // as the head of the list.
            own.owner = next->owner;
            own.value = std::move(next->value);
            own.rare->more = std::move(next->next);
        } else {
            own.owner = nullptr;
            own.value.reset();
        }
        return true;
    }
    if (!own.rare)
        return false;
    // Walks the owning pointers and not the nodes, so the head and later nodes are unlinked in the
    // same way.
    for (std::unique_ptr<Attachment> *at = &own.rare->more; *at; at = &(*at)->next) {
        if ((*at)->owner == owner) {
            std::unique_ptr<Attachment> gone = std::move(*at);
            *at = std::move(gone->next);
            return true;
        }
    }
    return false;
}

} // namespace crdt
