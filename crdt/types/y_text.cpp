/*
 * Edits and reads rich text kept as a linked list of items, where strings and embeds fill the
 * indexes and format items switch attributes for whatever follows them. An edit by index opens a
 * transaction, finds a position, changes the list there and then commits the position it
 * remembered, so the next edit can start its walk nearby. The editing walks carry the attributes
 * in force along with the position, because inserting, formatting and deleting compare against
 * them to decide which format items to add, skip or drop. While the text has no document, edits
 * are queued and replayed in order by integrate.
 */
#include "crdt/types/y_text.h"

#include "crdt/structs/item.h"
#include "crdt/utils/small_pool.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <stdexcept>

namespace crdt {

namespace {

// Doubles as a type test: callers take a null result to mean that the item is not a format.
ContentFormat *formatOf(Item *item)
{
    return item->content().as<ContentFormat>();
}

// Looks at the kind of content only, not at the deleted flag, so a caller that needs live text has
// to check deleted() as well.
bool isTextContent(const Item *item)
{
    const int ref = item->content()->ref();
    return ref == ContentString::kRef || ref == ContentEmbed::kRef;
}

ContentString *stringOf(Item *item)
{
    return item->content().as<ContentString>();
}

// A missing key and a key set to null give the same null value. Comparisons rely on this: a format
// item that sets bold to null equals the wish for "no bold" even when the wanted set has no bold
// entry.
Any attr(const Attributes &attrs, const QString &key)
{
    const Any *v = attrs.find(key);
    return v ? *v : Any();
}

// Plain text carries no attributes; skip the copy of an empty set.
void copyAttributes(Attributes &to, const Attributes &from)
{
    if (from.isEmpty())
        to.clear();
    else
        to = from;
}

} // namespace

AnyMap YTextChangeAttributes::toMap() const
{
    AnyMap m;
    // Stored as the number of the enum value: 0 for added, 1 for removed.
    m.set(QStringLiteral("type"), qint64(type));
    m.set(QStringLiteral("user"), user);
    m.set(QStringLiteral("state"), Any());
    return m;
}

// ItemTextListPosition

ItemTextListPosition ItemTextListPosition::create(Item *left, Item *right, qint64 index, Attributes currentAttributes)
{
    ItemTextListPosition pos;
    pos.left = left;
    pos.right = right;
    pos.index = index;
    pos.currentAttributes = std::move(currentAttributes);
    return pos;
}

// Steps over one item and needs a non-null right. A live format changes the attributes and leaves
// the index alone, other live items add their length, and a deleted item changes neither.
void ItemTextListPosition::forward()
{
    if (!right)
        throw std::runtime_error("unexpected");
    if (ContentFormat *f = formatOf(right)) {
        if (!right->deleted())
            YText::updateCurrentAttributes(currentAttributes, *f);
    } else if (!right->deleted()) {
        index += right->length;
    }
    left = right;
    right = right->right;
}

// Walks count live units to the right and stops as soon as they are used up, so formats directly
// behind the last unit stay on the right. With items "abc" and "defg" and a count of 5, the first
// takes 3, the second is split after "de", and the index has grown by 5. If the list ends first,
// the position stays at the end with a smaller index.
void ItemTextListPosition::findNextPosition(Transaction &tr, qint64 count)
{
    while (right && count > 0) {
        if (ContentFormat *f = formatOf(right)) {
            if (!right->deleted())
                YText::updateCurrentAttributes(currentAttributes, *f);
        } else if (!right->deleted()) {
            // The split comes before the length is read below: it leaves right with just the count
            // units still wanted, so the count drops to exactly 0.
            if (count < right->length)
                tr.doc->_store.getItemCleanStart(tr, ID(right->id().client, right->id().clock + count));
            index += right->length;
            count -= right->length;
        }
        left = right;
        right = right->right;
    }
}

// Moves right past deleted items and past live formats that already set the wanted value, so fewer
// new format items are needed. With an empty wanted set, a format setting bold to null is passed,
// while one setting bold to true ends the walk.
void ItemTextListPosition::minimizeAttributeChanges(const Attributes &attributes)
{
    while (right) {
        if (right->deleted()) {
            forward();
            continue;
        }
        ContentFormat *f = formatOf(right);
        if (f && attr(attributes, f->key()) == f->value()) {
            forward();
            continue;
        }
        break;
    }
}

// Restores the attributes that held before an edit. Formats already on the right that set a value
// to be restored are reused and struck from negated, and just the remaining entries become new
// items. If negated holds bold as null and the next item is such a format, nothing is inserted.
void ItemTextListPosition::insertNegatedAttributes(Transaction &tr, YText &text, Attributes &negated)
{
    while (right) {
        if (right->deleted()) {
            forward();
            continue;
        }
        ContentFormat *f = formatOf(right);
        // The contains() test is needed because attr() gives null for a missing key; without it a
        // format that ends an unrelated attribute would count as a match.
        if (f && negated.contains(f->key()) && attr(negated, f->key()) == f->value()) {
            negated.remove(f->key());
            forward();
            continue;
        }
        break;
    }
    for (const auto &entry : negated)
        text.insertItemAt(tr, *this, ContentFormat(entry.first, entry.second));
}

// YText

YText::YText(const QString &text)
{
    if (!text.isEmpty())
        insert(0, text);
}

YText::~YText() = default;

// Creates the record on first use. Code that only reads calls textSide() instead, which allocates
// nothing and may return null.
YText::TextSide &YText::side()
{
    if (!textSide())
        setKindSide(std::make_unique<TextSide>());
    return *textSide();
}

void YText::queueEdit(std::function<void()> edit)
{
    side().pending.push_back(std::move(edit));
}

// Remembered positions are matched by equal epoch and freedItems values. After a wrap an old value
// could come round again and match by chance, so both positions are dropped; queued edits are
// untouched.
void YText::countersWrapped()
{
    if (TextSide *own = textSide()) {
        own->cache.valid = false;
        own->candidate.valid = false;
    }
}

// A null value ends an attribute and removes its key instead of storing null. So an empty set of
// current attributes means plain text, which the fast paths test for.
void YText::updateCurrentAttributes(Attributes &attributes, const ContentFormat &format)
{
    if (format.value().isNull())
        attributes.remove(format.key());
    else
        attributes.set(format.key(), format.value());
}

// The new item takes the client's next clock. Its origins are the last unit of the left neighbour
// and the first unit of the right one, or none at either end of the list.
Item *YText::insertItemAt(Transaction &tr, ItemTextListPosition &pos, ContentRef content)
{
    YDoc *d = tr.doc;
    const qint64 client = d->clientId;
    auto item = Item::create(ID(client, d->_store.getState(client)), pos.left,
                             pos.left ? OptID(pos.left->lastId()) : std::nullopt, pos.right,
                             pos.right ? OptID(pos.right->id()) : std::nullopt, this, std::nullopt, std::move(content));
    Item *placed = Item::integrate(tr, std::move(item));
    // Putting the placed item on the right and stepping over it lets forward() update left, index
    // and attributes by the same rules as a walk.
    pos.right = placed;
    pos.forward();
    return placed;
}

// Sets pos at or before a live item close to the target and returns true, or returns false with
// pos untouched. The remembered position counts only while the epoch is the one it was committed
// at.
bool YText::startFromCache(ItemTextListPosition &pos, qint64 target)
{
    if (!textSide() || !textSide()->cache.valid || textSide()->cache.epoch != epoch() || !doc)
        return false;
    const PositionCache &cache = textSide()->cache;
    // The raw pointer may be followed only while no item of the text has been freed since.
    // Otherwise the id is looked up, which can yield a merged item that starts further left than
    // the remembered one.
    Item *it = cache.freedItems == freedItems() ? cache.item : nullptr;
    if (!it) {
        AbstractStruct *s;
        try {
            s = doc->_store.getItem(cache.id);
        } catch (...) {
            return false;
        }
        if (!s->isItem())
            return false;
        it = static_cast<Item *>(s);
    }
    if (it->parent != this || it->deleted() || !it->countable())
        return false;
    // Corrects the index for such a merge. If clock 25 was remembered at index 10 and the item
    // found starts at clock 20, it starts at index 10 - (25 - 20) = 5.
    const qint64 itemStart = cache.index - (cache.id.clock - it->id().clock);
    // A target equal to the item's start goes on to the walk back. The position then ends right
    // behind the unit before it, left of deleted items in between, just where a walk from the
    // first item would stop.
    if (target > itemStart) {
        pos.left = it->left;
        pos.right = it;
        pos.index = itemStart;
        copyAttributes(pos.currentAttributes, cache.attributes);
        return true;
    }
    // Walk back over plain content only: passing a live format backwards
    // would need the attributes before it, which the cache does not know.
    qint64 idx = itemStart;
    for (Item *l = it->left; l; l = l->left) {
        if (l->deleted())
            continue;
        if (formatOf(l))
            return false;
        if (!l->countable())
            continue;
        // With an item start of 5, a target of 4 and a left neighbour of length 3, idx becomes 2
        // and the walk starts there with 2 units to go.
        idx -= l->length;
        if (idx < target) {
            pos.left = l->left;
            pos.right = l;
            pos.index = idx;
            copyAttributes(pos.currentAttributes, cache.attributes);
            return true;
        }
    }
    return false;
}

// Finds the position for an index and remembers the item it ended behind as the candidate, which
// becomes the cache once the operation commits.
ItemTextListPosition YText::findPosition(Transaction &tr, qint64 index)
{
    // startFromCache leaves the position at the first item when it fails.
    ItemTextListPosition pos;
    pos.right = start;
    if (index > 0)
        startFromCache(pos, index);
    // pos.index is 0 for a start at the first item and the cached start otherwise, so only the
    // remaining distance is walked.
    pos.findNextPosition(tr, index - pos.index);
    if (textSide())
        textSide()->candidate.valid = false;
    // At index 0 there is no item to the left, so no candidate is set and the commit leaves the
    // cache invalid.
    if (Item *l = pos.left) {
        if (!l->deleted() && l->countable() && isTextContent(l)) {
            keepCounters();
            PositionCache &candidate = side().candidate;
            candidate.id = l->id();
            candidate.item = l;
            candidate.freedItems = freedItems();
            // The position lies at the end of l, so its start is one length back: index 8 and
            // length 3 give 5.
            candidate.index = pos.index - l->length;
            copyAttributes(candidate.attributes, pos.currentAttributes);
            candidate.valid = true;
        }
    }
    return pos;
}

// Has to run after the last change of an operation, since the cache is stamped with the epoch of
// this moment and a later change would make it stale.
void YText::commitPositionCache()
{
    // Every edit of an operation lies right of the remembered unit, so its
    // index and attributes still hold at the epoch reached now.
    // The candidate is rewritten by the next findPosition before any use.
    if (!textSide())
        return;
    textSide()->cache = std::move(textSide()->candidate);
    textSide()->cache.epoch = epoch();
}

void YText::insert(qint64 index, const QString &text, std::optional<Attributes> attributes)
{
    if (text.isEmpty())
        return;
    if (!doc) {
        // The arguments are captured by value because the edit runs only when the text joins a
        // document.
        queueEdit([this, index, text, attributes] { insert(index, text, attributes); });
        return;
    }
    doc->transact([&](Transaction &tr) {
        // Both no attributes and an empty set may take the shortcut: it requires empty cached
        // attributes, and there inheriting and plain text come to the same.
        if ((!attributes || attributes->isEmpty()) && appendAtCachedEnd(tr, index, text))
            return;
        ItemTextListPosition pos = findPosition(tr, index);
        Attributes attrs;
        // A given set replaces the attributes in force, even when it is empty, and insertText
        // closes those it does not name. Without one, the current attributes are copied, so
        // nothing has to be opened or closed.
        if (attributes)
            attrs = std::move(*attributes);
        else
            copyAttributes(attrs, pos.currentAttributes);
        insertText(tr, pos, Any(text), attrs);
        commitPositionCache();
    });
}

// Unlike insert, an embed does not inherit: with an empty set, the attributes in force are closed
// before it and restored behind it.
void YText::insertEmbed(qint64 index, const Any &embed, const Attributes &attributes)
{
    if (!doc) {
        queueEdit([this, index, embed, attributes] { insertEmbed(index, embed, attributes); });
        return;
    }
    doc->transact([&](Transaction &tr) {
        ItemTextListPosition pos = findPosition(tr, index);
        Attributes attrs = attributes;
        insertText(tr, pos, embed, attrs);
        commitPositionCache();
    });
}

void YText::format(qint64 index, qint64 len, const Attributes &attributes)
{
    if (len == 0)
        return;
    if (!doc) {
        queueEdit([this, index, len, attributes] { format(index, len, attributes); });
        return;
    }
    // At or past the end there is no content to format; closing format items
    // may still follow the position, so the length decides, not the chain.
    if (index >= length)
        return;
    doc->transact([&](Transaction &tr) {
        ItemTextListPosition pos = findPosition(tr, index);
        if (!pos.right) {
            commitPositionCache();
            return;
        }
        formatText(tr, pos, len, attributes);
        commitPositionCache();
    });
}

void YText::remove(qint64 index, qint64 len)
{
    if (len == 0)
        return;
    if (!doc) {
        queueEdit([this, index, len] { remove(index, len); });
        return;
    }
    doc->transact([&](Transaction &tr) {
        ItemTextListPosition pos = findPosition(tr, index);
        deleteText(tr, pos, len);
        commitPositionCache();
    });
}

// One position runs through the whole delta, so each operation starts where the one before ended
// and the position cache is not consulted. On "abcdefg", retain 3, delete 2 and insert "x" give
// "abcxfg".
void YText::applyDelta(const DeltaList &delta)
{
    if (!doc) {
        queueEdit([this, delta] { applyDelta(delta); });
        return;
    }
    doc->transact([&](Transaction &tr) {
        ItemTextListPosition pos = ItemTextListPosition::create(nullptr, start, 0, Attributes());
        for (const Delta &op : delta) {
            switch (op.op) {
            case Delta::Op::Insert: {
                if (op.insert.isString() && op.insert.toString().isEmpty())
                    break;
                Attributes attrs = op.attributes.value_or(Attributes());
                insertText(tr, pos, op.insert, attrs);
                break;
            }
            case Delta::Op::Retain: formatText(tr, pos, op.count, op.attributes.value_or(Attributes())); break;
            case Delta::Op::Delete: deleteText(tr, pos, op.count); break;
            }
        }
    });
}

// Collects live strings into pendingText and emits the run when the attributes differ at the next
// string, at an embed or at the end. Comparing only when text arrives means that a format opened
// and closed with nothing in between does not split a run. Without a document the result is empty,
// even if edits are queued.
DeltaList YText::toDelta()
{
    DeltaList ops;
    if (!doc)
        return ops;
    doc->transact(
        [&](Transaction &) {
        Attributes current;
        QString pendingText;
        Attributes pendingAttributes;
        auto pack = [&] {
            if (pendingText.isEmpty())
                return;
            ops.push_back(Delta::makeInsert(Any(pendingText), pendingAttributes.isEmpty()
                                                                  ? std::nullopt
                                                                  : std::optional<Attributes>(pendingAttributes)));
            pendingText.clear();
        };
        for (Item *n = start; n; n = n->right) {
            if (n->deleted())
                continue;
            if (auto *s = stringOf(n)) {
                if (!pendingText.isEmpty() && !(pendingAttributes == current))
                    pack();
                if (pendingText.isEmpty())
                    pendingAttributes = current;
                pendingText += s->text;
            } else if (auto *e = n->content().as<ContentEmbed>()) {
                pack();
                ops.push_back(
                    Delta::makeInsert(e->embed, current.isEmpty() ? std::nullopt : std::optional<Attributes>(current)));
            } else if (auto *f = formatOf(n)) {
                updateCurrentAttributes(current, *f);
            }
        }
        pack();
        },
        Origin::text(QStringLiteral("splitSnapshotAffectedStructs")));
    return ops;
}

// Embeds are left out although they take one index each, so an offset into this string can be
// smaller than the index in the text.
QString YText::toString() const
{
    QString out;
    for (Item *n = start; n; n = n->right) {
        if (n->deleted() || !n->countable())
            continue;
        if (n->content()->ref() == ContentString::kRef)
            out += n->content().as<ContentString>()->text;
    }
    return out;
}

// Takes the record with the queued edits off the text before replaying them. The edits then see a
// document and run directly, and side() builds a new record instead of touching the list being
// walked.
void YText::integrate(YDoc *d, Item *i)
{
    AbstractType::integrate(d, i);
    // A remembered item belongs to the store the text was in before.
    const std::unique_ptr<KindSide> queued = takeKindSide();
    if (!queued || static_cast<TextSide &>(*queued).pending.empty())
        return;
    // The edits run in the order they were made, because each index counts on the changes queued
    // before it.
    d->transact([&](Transaction &) {
        for (auto &edit : static_cast<TextSide &>(*queued).pending)
            edit();
    });
    // The edits made before joining leave no caret behind in the text.
    takeKindSide();
    dropCounters();
}

std::shared_ptr<AbstractType> YText::copyEmpty() const
{
    return makePooledShared<YText>();
}

std::shared_ptr<YEvent> YText::makeEvent(Transaction &tr)
{
    return std::make_shared<YTextEvent>(this, &tr);
}

// Grows l by the text instead of creating an item. All conditions are tested before the first
// change, so on false the caller can go on with a normal insert.
bool YText::appendInPlace(Transaction &tr, Item *l, Item *right, const QString &text)
{
    if (!l || l->right != right || l->deleted() || l->keep() || (l->info & Item::HasRedone) || l->parentSub)
        return false;
    ContentString *content = stringOf(l);
    YDoc *d = tr.doc;
    const qint64 client = d->clientId;
    if (!content || l->id().client != client)
        return false;
    // The item must end at the client's clock, and a new item there would
    // carry the same right origin, else the two would not merge.
    const StructList *structs = d->_store.structs(client);
    if (!structs || structs->empty() || structs->back() != l)
        return false;
    if (right ? (!l->rightOrigin() || *l->rightOrigin() != right->id()) : l->rightOrigin().has_value())
        return false;
    if (isDeletedNested() || d->transactionsObserved() || observed())
        return false;
    const qint64 added = text.size();
    if (!AbstractStruct::fitsLength(qint64(l->length) + added))
        return false;
    // Must come before the length grows, as it names the first added unit. An item at clock 10
    // with length 4 reports clock 14.
    tr.noteInPlaceAppend(ID(client, l->id().clock + l->length));
    // One typed character: the QChar append skips the general copy.
    if (added == 1)
        content->text.append(text.front());
    else
        content->text.append(text);
    // The item's own length and the text's length grow together. The epoch then moves on, which
    // outdates remembered positions, so appendAtCachedEnd stamps its cache again.
    l->length += quint32(added);
    length += added;
    bumpEpoch();
    tr.addAppendedType(this);
    return true;
}

bool YText::appendAtCachedEnd(Transaction &tr, qint64 index, const QString &text)
{
    if (!textSide())
        return false;
    PositionCache &cache = textSide()->cache;
    if (!cache.valid || cache.epoch != epoch() || cache.freedItems != freedItems() || !cache.attributes.isEmpty()
        || !doc)
        return false;
    Item *it = cache.item;
    if (!it || it->parent != this || it->deleted() || index != cache.index + it->length)
        return false;
    // findPosition would stop right after the item; the general insert
    // would then step over a deleted item or a format first.
    Item *right = it->right;
    if (right && (right->deleted() || formatOf(right)))
        return false;
    if (!appendInPlace(tr, it, right, text))
        return false;
    // The remembered item still starts at the remembered index.
    cache.epoch = epoch();
    return true;
}

// Inserts a string or embed with exactly the given attributes and restores the earlier ones behind
// it. The attributes argument is changed: each attribute in force that it lacks is added as null.
// With bold in force and an empty set, the list gains bold null, the content, then bold true,
// unless a format on the right already does that.
void YText::insertText(Transaction &tr, ItemTextListPosition &pos, const Any &content, Attributes &attributes)
{
    if (attributes.isEmpty() && pos.currentAttributes.isEmpty() && content.isString()) {
        // Nothing to open or close around plain text: only the skip over
        // deleted items and cleared formats that the general path makes first.
        pos.minimizeAttributeChanges(attributes);
        const QString &text = content.stringRef();
        if (appendInPlace(tr, pos.left, pos.right, text)) {
            // The grown item stays on the left, so no forward() counts the new text and the index
            // is moved by hand. The empty set passed next adds no items and just steps past
            // deleted ones.
            pos.index += text.size();
            pos.insertNegatedAttributes(tr, *this, attributes);
            return;
        }
    }
    for (const auto &entry : pos.currentAttributes) {
        if (!attributes.contains(entry.first))
            attributes.set(entry.first, Any());
    }
    pos.minimizeAttributeChanges(attributes);
    Attributes negated = insertAttributes(tr, pos, attributes);
    if (content.isString())
        insertItemAt(tr, pos, ContentString(content.toString()));
    else
        insertItemAt(tr, pos, ContentEmbed(content));
    pos.insertNegatedAttributes(tr, *this, negated);
}

// Adds a format item for each wanted value that differs from the one in force, and returns the
// replaced values for restoring later; null stands for "was not set". The attributes passed must
// not be pos.currentAttributes itself, since insertItemAt changes that during the loop.
Attributes YText::insertAttributes(Transaction &tr, ItemTextListPosition &pos, const Attributes &attributes)
{
    Attributes negated;
    for (const auto &entry : attributes) {
        const Any current = attr(pos.currentAttributes, entry.first);
        if (current == entry.second)
            continue;
        negated.set(entry.first, current);
        insertItemAt(tr, pos, ContentFormat(entry.first, entry.second));
    }
    return negated;
}

// Opens the wanted attributes, walks len live units and then restores what should hold behind the
// range. An empty set just moves the position, apart from the padding: a length of 5 over the last
// 3 units leaves 2 and adds one newline.
void YText::formatText(Transaction &tr, ItemTextListPosition &pos, qint64 len, Attributes attributes)
{
    pos.minimizeAttributeChanges(attributes);
    Attributes negated = insertAttributes(tr, pos, attributes);
    while (len > 0 && pos.right) {
        Item *r = pos.right;
        if (!r->deleted()) {
            if (ContentFormat *f = formatOf(r)) {
                if (attributes.contains(f->key())) {
                    // A format inside the range decides what must hold behind it. Making "abc"
                    // bold where bold already starts before "c" removes the old start and strikes
                    // bold from negated, so bold runs on to its existing end. A different value is
                    // noted instead, to be restored after the range.
                    if (attr(attributes, f->key()) == f->value())
                        negated.remove(f->key());
                    else
                        negated.set(f->key(), f->value());
                    // Deleted before forward() passes it, so its value does not reach the current
                    // attributes.
                    r->deleteItem(tr);
                }
            } else if (isTextContent(r)) {
                if (len < r->length)
                    tr.doc->_store.getItemCleanStart(tr, ID(r->id().client, r->id().clock + len));
                len -= r->length;
            }
        }
        pos.forward();
    }
    // A range past the end is padded with newlines so it can carry the format;
    // one unit past the end would need an empty item, so nothing is added then.
    if (len > 1)
        insertItemAt(tr, pos, ContentString(QString(int(len - 1), QLatin1Char('\n'))));
    pos.insertNegatedAttributes(tr, *this, negated);
}

// Deletes up to len live units and stops at the end of the list if there are fewer. Formats in the
// way are kept at first, as they may still govern the text behind the gap; cleanupFormattingGap
// decides on them.
void YText::deleteText(Transaction &tr, ItemTextListPosition &pos, qint64 len)
{
    // Copied, because the walk changes pos.currentAttributes and the cleanup needs the values from
    // both sides of the gap.
    const Attributes startAttributes = pos.currentAttributes;
    Item *startItem = pos.right;
    while (len > 0 && pos.right) {
        Item *r = pos.right;
        if (!r->deleted() && !formatOf(r) && r->countable()) {
            if (len < r->length)
                tr.doc->_store.getItemCleanStart(tr, ID(r->id().client, r->id().clock + len));
            len -= r->length;
            r->deleteItem(tr);
        }
        pos.forward();
    }
    if (startItem)
        cleanupFormattingGap(tr, startItem, pos.right, startAttributes, pos.currentAttributes);
}

// Deletes formats that have lost their effect now that the text between them is gone, and returns
// how many.
int YText::cleanupFormattingGap(Transaction &tr, Item *startItem, Item *end, const Attributes &startAttributes,
                                Attributes endAttributes)
{
    // Only live format items can be deleted here; plain text has none.
    if (liveFormats == 0)
        return 0;
    // Moves the end on to the next string or embed and applies the live formats passed, so
    // endAttributes becomes what that content really sees.
    while (end && !isTextContent(end)) {
        if (!end->deleted()) {
            if (ContentFormat *f = formatOf(end))
                updateCurrentAttributes(endAttributes, *f);
        }
        end = end->right;
    }
    int cleanups = 0;
    for (Item *s = startItem; s && s != end; s = s->right) {
        if (s->deleted())
            continue;
        ContentFormat *f = formatOf(s);
        if (!f)
            continue;
        // A format goes if a later one overrides it or if its value already held before the gap.
        // With no bold at the start, a gap holding bold true and bold null loses both; one holding
        // only bold true keeps it, because the text behind needs it.
        if (attr(endAttributes, f->key()) != f->value() || attr(startAttributes, f->key()) == f->value()) {
            s->deleteItem(tr);
            ++cleanups;
        }
    }
    return cleanups;
}

} // namespace crdt
