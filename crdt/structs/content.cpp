/*
 * Implements the content kinds an item can carry and the dispatch that stands in for virtual
 * functions. A ContentRef pairs a kind number with a raw pointer, and visitKind turns the two back
 * into the concrete class, whose own method then runs. A split keeps the left part in place and
 * returns the right part as an AnyContent, whereas a merge appends and leaves the right operand as
 * it was. Format marks and single any-values are counted records, reused through per-thread tables
 * when short.
 */
#include "crdt/structs/content.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/utils/struct_store.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <QHash>

#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

namespace crdt {

namespace {
[[noreturn]] void notImplemented()
{
    throw std::logic_error("not implemented");
}

void addDoc(DocList &list, const std::shared_ptr<YDoc> &doc)
{
    // Compares pointers, so a document is listed once however often it is added.
    if (std::find(list.begin(), list.end(), doc) == list.end())
        list.push_back(doc);
}
} // namespace

// Reached by the kinds that keep the base length of 1, which have no inner place to split at.
AnyContent ContentBase::splice(qint64)
{
    notImplemented();
}

// ContentDeleted

AnyContent ContentDeleted::copy() const
{
    return AnyContent(std::in_place_type<ContentDeleted>, count);
}

AnyContent ContentDeleted::splice(qint64 offset)
{
    AnyContent right(std::in_place_type<ContentDeleted>, count - offset);
    count = offset;
    return right;
}

bool ContentDeleted::mergeWith(const ContentDeleted &right)
{
    count += right.count;
    return true;
}

void ContentDeleted::integrate(Transaction &tr, Item *item)
{
    // Such content is deleted from the start, so its range enters the transaction's delete set on
    // integration.
    tr.deleteSet.add(item->id().client, item->id().clock, count);
    item->markDeleted();
}

void ContentDeleted::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    encoder.writeLength(count - offset);
}

// ContentBinary

AnyContent ContentBinary::copy() const
{
    return AnyContent(std::in_place_type<ContentBinary>, bytes);
}

void ContentBinary::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeBuffer(bytes);
}

// ContentString

AnyContent ContentString::copy() const
{
    return AnyContent(std::in_place_type<ContentString>, text);
}

AnyContent ContentString::splice(qint64 offset)
{
    AnyContent right(std::in_place_type<ContentString>, text.mid(offset));
    text.truncate(offset);
    // Never leave half of a surrogate pair on either side.
    if (offset > 0 && text.at(offset - 1).isHighSurrogate()) {
        // Both halves become U+FFFD instead of being dropped, because length counts UTF-16 units
        // and the two parts must still add up: an "a" and one emoji, 3 units split at 2, give "a"
        // with U+FFFD, and U+FFFD.
        text[offset - 1] = QChar(0xFFFD);
        QString &rightText = std::get<ContentString>(right).text;
        if (!rightText.isEmpty())
            rightText[0] = QChar(0xFFFD);
    }
    return right;
}

bool ContentString::mergeWith(const ContentString &right)
{
    text += right.text;
    return true;
}

void ContentString::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    encoder.writeString(offset == 0 ? text : text.mid(offset));
}

// ContentEmbed

AnyContent ContentEmbed::copy() const
{
    return AnyContent(std::in_place_type<ContentEmbed>, embed);
}

void ContentEmbed::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeAny(embed);
}

// FormatMark

namespace {

// Pairs past these bounds, or past this many per thread, are held per item:
// a document with unbounded distinct formats must not grow the table.
constexpr qsizetype kSharedMarkText = 32;
constexpr qsizetype kSharedMarks = 512;

// The number holds a bool or an int and the text holds a string. The kind keeps true apart from
// the integer 1, as both store 1.
struct SharedMarkKey
{
    QString key;
    Any::Kind kind;
    qint64 number;
    QString text;

    bool operator==(const SharedMarkKey &o) const
    {
        return kind == o.kind && number == o.number && key == o.key && text == o.text;
    }
};

size_t qHash(const SharedMarkKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.key, int(k.kind), k.number, k.text);
}

// None for a value that is not shared: a long key or string, or a value of
// another kind (doubles compare by value in ways a table would not).
std::optional<SharedMarkKey> sharedValueKey(const QString &key, const Any &value)
{
    if (key.size() > kSharedMarkText)
        return std::nullopt;
    switch (value.kind()) {
    case Any::Kind::Null: return SharedMarkKey{key, value.kind(), 0, QString()};
    case Any::Kind::Bool: return SharedMarkKey{key, value.kind(), value.toBool() ? 1 : 0, QString()};
    case Any::Kind::Int: return SharedMarkKey{key, value.kind(), value.toInt(), QString()};
    case Any::Kind::String:
        if (value.stringRef().size() > kSharedMarkText)
            return std::nullopt;
        return SharedMarkKey{key, value.kind(), 0, value.stringRef()};
    default: return std::nullopt;
    }
}

std::optional<SharedMarkKey> sharedMarkKey(const ItemKey &key, const Any &value)
{
    return key ? sharedValueKey(*key, value) : std::nullopt;
}

// A record shared by reference count: freed with its last holder.
template <typename Record>
void releaseShared(Record *record)
{
    // Acquire-release ordering makes the last holder see the other holders' uses finished before
    // it deletes.
    if (record->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete record;
}

// The shared records of this thread, by key; each entry holds one reference.
template <typename Record>
class SharedRecords
{
public:
    // Runs at thread exit and gives up only the table's references, so records that items still
    // hold live on.
    ~SharedRecords()
    {
        for (Record *record : std::as_const(_records))
            releaseShared(record);
    }

    // The shared record of `key` with one more reference, or a new one from
    // `make`, kept for the next ask while the table has room.
    template <typename Make>
    Record *take(const std::optional<SharedMarkKey> &key, Make make)
    {
        if (key) {
            if (Record *record = _records.value(*key)) {
                // Relaxed order is enough, since the table's own reference already keeps the
                // record alive.
                record->refs.fetch_add(1, std::memory_order_relaxed);
                return record;
            }
        }
        Record *record = make();
        if (key && _records.size() < kSharedMarks) {
            // A new record starts at 1 for the caller; the table's share makes it 2, so it stays
            // for reuse after the last item lets go.
            record->refs.fetch_add(1, std::memory_order_relaxed);
            _records.insert(*key, record);
        }
        return record;
    }

private:
    QHash<SharedMarkKey, Record *> _records;
};

} // namespace

FormatMark::FormatMark(ItemKey key, Any value)
{
    thread_local SharedRecords<FormatMark::Data> marks;
    // Must be built before the lambda moves key and value away. On a hit the lambda does not run
    // and the arguments are dropped.
    const std::optional<SharedMarkKey> shared = sharedMarkKey(key, value);
    _d = marks.take(shared, [&] {
        auto *d = new FormatMark::Data;
        d->key = std::move(key);
        d->value = std::move(value);
        return d;
    });
}

FormatMark::~FormatMark()
{
    releaseShared(_d);
}

// ContentFormat

AnyContent ContentFormat::copy() const
{
    return AnyContent(std::in_place_type<ContentFormat>, *this);
}

void ContentFormat::write(UpdateEncoderV2 &encoder, qint64) const
{
    // The key goes to the key-clock and string columns, the value to the rest stream. The offset
    // is ignored, as a mark has length 1.
    encoder.writeKey(key());
    encoder.writeAny(value());
}

// ContentType

ContentType::~ContentType() = default;

AnyContent ContentType::copy() const
{
    return AnyContent(std::in_place_type<ContentType>, type->copyEmpty());
}

void ContentType::integrate(Transaction &, Item *item)
{
    // Needs item->parent to be set, as the nested type gets its document from there.
    type->integrate(item->parent->doc, item);
}

// Deletes the children in the sequence and the entry each map key points at. A child that is
// already deleted is queued in structsToMerge instead, provided its clock lies below beforeClock
// for its client.
void ContentType::deleteContent(Transaction &tr)
{
    for (Item *i = type->start; i; i = i->right) {
        if (!i->deleted())
            i->deleteItem(tr);
        else if (i->id().clock < tr.beforeClock(i->id().client))
            tr.structsToMerge.push_back(i->id());
    }
    for (const auto entry : type->map) {
        Item *i = entry.second;
        if (!i->deleted())
            i->deleteItem(tr);
        else if (i->id().clock < tr.beforeClock(i->id().client))
            tr.structsToMerge.push_back(i->id());
    }
    tr.forgetChangedType(type.get());
}

void ContentType::gc(StructStore &store)
{
    Item *i = type->start;
    while (i) {
        // Read before the call, so that the walk does not depend on the item after its gc.
        Item *next = i->right;
        i->gc(store, true);
        i = next;
    }
    type->start = nullptr;
    for (const auto entry : type->map) {
        // The map points at one item per key; the key's other items are reached through the left
        // links and are collected too.
        Item *k = entry.second;
        while (k) {
            Item *left = k->left;
            k->gc(store, true);
            k = left;
        }
    }
    type->map.clear();
    // The holding item loses this content next; the type must not point at it.
    type->item = nullptr;
    type->collected = true;
}

void ContentType::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeTypeRef(type->typeRef());
}

// AnyRun

namespace {

AnyRun::One *sharedRunValue(Any value)
{
    thread_local SharedRecords<AnyRun::One> values;
    // Looked up by the value alone; a list, a double or a long string gets a record of its own.
    const std::optional<SharedMarkKey> shared = sharedValueKey(QString(), value);
    return values.take(shared, [&] {
        auto *one = new AnyRun::One;
        one->value = std::move(value);
        return one;
    });
}

} // namespace

AnyRun::AnyRun(AnyList values)
{
    setRun(std::move(values));
    normalize();
}

AnyRun::AnyRun(Any value)
{
    // A single list is held as a run of one.
    if (value.kind() == Any::Kind::List)
        setRun(AnyList{std::move(value)});
    else
        setOne(std::move(value));
}

// A run is copied in full, as each AnyRun owns its list, while a single value only gains a
// reference.
AnyRun::AnyRun(const AnyRun &other)
{
    if (other.isRun()) {
        setRun(*other.run());
    } else {
        other.one()->refs.fetch_add(1, std::memory_order_relaxed);
        _p = other._p;
    }
}

void AnyRun::setRun(AnyList values)
{
    // The pointer's lowest bit is free because the list is aligned to more than one byte. The old
    // _p is overwritten without being freed, so a caller that holds something must release it
    // first.
    _p = reinterpret_cast<quintptr>(new AnyList(std::move(values))) | kRunBit;
}

void AnyRun::setOne(Any value)
{
    _p = reinterpret_cast<quintptr>(sharedRunValue(std::move(value)));
}

void AnyRun::release()
{
    if (!_p)
        return;
    if (isRun())
        delete run();
    else
        releaseShared(one());
    _p = 0;
}

// The list [4] turns into a single 4, while [[1, 2]] stays a run of one, so a One holds no list.
void AnyRun::normalize()
{
    // A run of one value that is not a list is held as the value itself.
    if (isRun() && run()->size() == 1 && run()->front().kind() != Any::Kind::List) {
        // Moved out first, as release deletes the list the value sits in.
        Any value = std::move(run()->front());
        release();
        setOne(std::move(value));
    }
}

void AnyRun::truncate(size_t count)
{
    if (count >= size())
        return;
    if (!isRun()) {
        // A single value cut to none.
        release();
        // A One counts as size 1, so only an empty run can stand for no values.
        setRun(AnyList());
        return;
    }
    run()->resize(count);
    normalize();
}

void AnyRun::append(const AnyRun &other)
{
    if (other.empty())
        return;
    if (!isRun()) {
        AnyList list;
        list.reserve(1 + other.size());
        // Copied, not moved, since other runs may share the record.
        list.push_back(one()->value);
        release();
        setRun(std::move(list));
    }
    AnyList &list = *run();
    list.insert(list.end(), other.begin(), other.end());
    // Matters when an empty run took in one value: 4 appended to nothing ends as a single 4.
    normalize();
}

// ContentAny

AnyContent ContentAny::copy() const
{
    return AnyContent(std::in_place_type<ContentAny>, values.toList());
}

AnyContent ContentAny::splice(qint64 offset)
{
    // The tail is copied before truncate drops it. Splitting [1, 2, 3] at 1 returns [2, 3] and
    // leaves a single 1.
    AnyContent right(std::in_place_type<ContentAny>, AnyList(values.begin() + offset, values.end()));
    values.truncate(size_t(offset));
    return right;
}

bool ContentAny::mergeWith(const ContentAny &right)
{
    values.append(right.values);
    return true;
}

void ContentAny::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    // The length column gets the number of values that remain, and the values go to the rest
    // stream: 5 values at offset 2 give 3, then those at indexes 2 to 4.
    encoder.writeLength(qint64(values.size()) - offset);
    for (size_t i = size_t(offset); i < values.size(); ++i)
        encoder.writeAny(values[i]);
}

// ContentDoc

ContentDoc::ContentDoc(std::shared_ptr<YDoc> d) : doc(std::move(d))
{
    if (doc && doc->docOptions.gc)
        docOptions.gc = false;
}

AnyContent ContentDoc::copy() const
{
    return AnyContent(std::in_place_type<ContentDoc>, doc);
}

void ContentDoc::integrate(Transaction &tr, Item *item)
{
    if (!doc)
        return;
    doc->_item = item;
    addDoc(tr.addedSubdocs, doc);
}

void ContentDoc::deleteContent(Transaction &tr)
{
    // A document added and deleted in the same transaction cancels out: it leaves addedSubdocs and
    // does not enter removedSubdocs.
    auto it = std::find(tr.addedSubdocs.begin(), tr.addedSubdocs.end(), doc);
    if (it != tr.addedSubdocs.end())
        tr.addedSubdocs.erase(it);
    else if (doc)
        addDoc(tr.removedSubdocs, doc);
}

void ContentDoc::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeString(doc ? doc->docOptions.guid : docOptions.guid);
    AnyMap opts;
    opts.set(QStringLiteral("gc"), docOptions.gc);
    opts.set(QStringLiteral("guid"), docOptions.guid);
    opts.set(QStringLiteral("autoLoad"), docOptions.autoLoad);
    encoder.writeAny(opts);
}

// ContentRef

namespace {

// Casts the raw pointer by the kind number, so the two must belong together. Since f sees the
// concrete class, a kind's own method hides the one in ContentBase, and a kind without its own
// gets the default. A new kind needs a case here, or each call on it ends in the throw.
template <class F>
decltype(auto) visitKind(int kind, void *content, F &&f)
{
    switch (kind) {
    case ContentDeleted::kRef: return f(*static_cast<ContentDeleted *>(content));
    case ContentBinary::kRef: return f(*static_cast<ContentBinary *>(content));
    case ContentString::kRef: return f(*static_cast<ContentString *>(content));
    case ContentEmbed::kRef: return f(*static_cast<ContentEmbed *>(content));
    case ContentFormat::kRef: return f(*static_cast<ContentFormat *>(content));
    case ContentType::kRef: return f(*static_cast<ContentType *>(content));
    case ContentAny::kRef: return f(*static_cast<ContentAny *>(content));
    case ContentDoc::kRef: return f(*static_cast<ContentDoc *>(content));
    default: break;
    }
    throw std::logic_error("unknown content kind");
}

} // namespace

ContentRef::ContentRef(AnyContent &content)
{
    // Points into the variant, so the reference holds only while that object lives and keeps the
    // same alternative.
    std::visit(
        [this](auto &kind) {
        _kind = std::decay_t<decltype(kind)>::kRef;
        _content = &kind;
        },
        static_cast<AnyContent::variant &>(content));
}

ContentRef::ContentRef(AnyContent &&content) : ContentRef(static_cast<AnyContent &>(content)) {}

qint64 ContentRef::length() const
{
    return visitKind(_kind, _content, [](auto &c) { return c.length(); });
}

bool ContentRef::countable() const
{
    return visitKind(_kind, _content, [](auto &c) { return c.countable(); });
}

AnyList ContentRef::getContent() const
{
    return visitKind(_kind, _content, [](auto &c) { return c.getContent(); });
}

AnyContent ContentRef::copy() const
{
    return visitKind(_kind, _content, [](auto &c) { return c.copy(); });
}

AnyContent ContentRef::splice(qint64 offset) const
{
    return visitKind(_kind, _content, [offset](auto &c) { return c.splice(offset); });
}

bool ContentRef::mergeWith(ContentRef right) const
{
    // Must come before the cast below, which reads right as the left operand's kind.
    if (right._kind != _kind)
        return false;
    return visitKind(_kind, _content, [&right](auto &left) {
        using Kind = std::decay_t<decltype(left)>;
        // ContentBase declares no mergeWith, so this holds for deleted, string and any content;
        // the other kinds answer false and stay separate.
        if constexpr (requires(Kind & a, Kind & b) { a.mergeWith(b); })
            return left.mergeWith(*static_cast<Kind *>(right._content));
        else
            return false;
    });
}

void ContentRef::integrate(Transaction &tr, Item *item) const
{
    visitKind(_kind, _content, [&](auto &c) { c.integrate(tr, item); });
}

void ContentRef::deleteContent(Transaction &tr) const
{
    visitKind(_kind, _content, [&](auto &c) { c.deleteContent(tr); });
}

void ContentRef::gc(StructStore &store) const
{
    visitKind(_kind, _content, [&](auto &c) { c.gc(store); });
}

void ContentRef::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    visitKind(_kind, _content, [&](auto &c) { c.write(encoder, offset); });
}

size_t ContentRef::objectSize() const
{
    return visitKind(_kind, _content, [](auto &c) { return sizeof(c); });
}

ContentRef ContentRef::moveTo(void *where) const
{
    return visitKind(_kind, _content, [where](auto &c) {
        using Kind = std::decay_t<decltype(c)>;
        // The source remains a live object that still needs destroy. A ContentFormat is in effect
        // copied, as FormatMark has no move constructor, so the old one keeps its reference until
        // then.
        return ContentRef(Kind::kRef, new (where) Kind(std::move(c)));
    });
}

void ContentRef::destroy() const
{
    // Ends the object only; freeing the memory is left to whoever provided it.
    visitKind(_kind, _content, [](auto &c) {
        using Kind = std::decay_t<decltype(c)>;
        c.~Kind();
    });
}

} // namespace crdt
