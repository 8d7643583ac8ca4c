#include "crdt/structs/content.h"

#include "crdt/encoding/update_encoder_v2.h"
#include "crdt/structs/item.h"
#include "crdt/types/abstract_type.h"
#include "crdt/utils/struct_store.h"
#include "crdt/utils/transaction.h"
#include "crdt/utils/y_doc.h"

#include <QHash>

#include <algorithm>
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
    if (std::find(list.begin(), list.end(), doc) == list.end())
        list.push_back(doc);
}
} // namespace

AbstractContent::~AbstractContent() = default;

std::unique_ptr<AbstractContent> AbstractContent::splice(qint64)
{
    notImplemented();
}

// ContentDeleted

std::unique_ptr<AbstractContent> ContentDeleted::copy() const
{
    return std::make_unique<ContentDeleted>(count);
}

std::unique_ptr<AbstractContent> ContentDeleted::splice(qint64 offset)
{
    auto right = std::make_unique<ContentDeleted>(count - offset);
    count = offset;
    return right;
}

bool ContentDeleted::mergeWith(AbstractContent &right)
{
    if (right.ref() != 1)
        return false;
    auto *r = static_cast<ContentDeleted *>(&right);
    count += r->count;
    return true;
}

void ContentDeleted::integrate(Transaction &tr, Item *item)
{
    tr.deleteSet.add(item->id().client, item->id().clock, count);
    item->markDeleted();
}

void ContentDeleted::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    encoder.writeLength(count - offset);
}

// ContentBinary

std::unique_ptr<AbstractContent> ContentBinary::copy() const
{
    return std::make_unique<ContentBinary>(bytes);
}

void ContentBinary::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeBuffer(bytes);
}

// ContentString

std::unique_ptr<AbstractContent> ContentString::copy() const
{
    return std::make_unique<ContentString>(text);
}

std::unique_ptr<AbstractContent> ContentString::splice(qint64 offset)
{
    auto right = std::make_unique<ContentString>(text.mid(offset));
    text.truncate(offset);
    // Never leave half of a surrogate pair on either side.
    if (offset > 0 && text.at(offset - 1).isHighSurrogate()) {
        text[offset - 1] = QChar(0xFFFD);
        if (!right->text.isEmpty())
            right->text[0] = QChar(0xFFFD);
    }
    return right;
}

bool ContentString::mergeWith(AbstractContent &right)
{
    if (right.ref() != 4)
        return false;
    auto *r = static_cast<ContentString *>(&right);
    text += r->text;
    return true;
}

void ContentString::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
    encoder.writeString(offset == 0 ? text : text.mid(offset));
}

// ContentEmbed

std::unique_ptr<AbstractContent> ContentEmbed::copy() const
{
    return std::make_unique<ContentEmbed>(embed);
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
    if (record->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete record;
}

// The shared records of this thread, by key; each entry holds one reference.
template <typename Record>
class SharedRecords
{
public:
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
                record->refs.fetch_add(1, std::memory_order_relaxed);
                return record;
            }
        }
        Record *record = make();
        if (key && _records.size() < kSharedMarks) {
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

std::unique_ptr<AbstractContent> ContentFormat::copy() const
{
    return std::make_unique<ContentFormat>(*this);
}

void ContentFormat::write(UpdateEncoderV2 &encoder, qint64) const
{
    encoder.writeKey(key());
    encoder.writeAny(value());
}

// ContentType

ContentType::~ContentType() = default;

std::unique_ptr<AbstractContent> ContentType::copy() const
{
    return std::make_unique<ContentType>(type->copyEmpty());
}

void ContentType::integrate(Transaction &, Item *item)
{
    type->integrate(item->parent->doc, item);
}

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
        Item *next = i->right;
        i->gc(store, true);
        i = next;
    }
    type->start = nullptr;
    for (const auto entry : type->map) {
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

void AnyRun::normalize()
{
    // A run of one value that is not a list is held as the value itself.
    if (isRun() && run()->size() == 1 && run()->front().kind() != Any::Kind::List) {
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
        list.push_back(one()->value);
        release();
        setRun(std::move(list));
    }
    AnyList &list = *run();
    list.insert(list.end(), other.begin(), other.end());
    normalize();
}

// ContentAny

std::unique_ptr<AbstractContent> ContentAny::copy() const
{
    return std::make_unique<ContentAny>(values.toList());
}

std::unique_ptr<AbstractContent> ContentAny::splice(qint64 offset)
{
    auto right = std::make_unique<ContentAny>(AnyList(values.begin() + offset, values.end()));
    values.truncate(size_t(offset));
    return right;
}

bool ContentAny::mergeWith(AbstractContent &right)
{
    if (right.ref() != 8)
        return false;
    auto *r = static_cast<ContentAny *>(&right);
    values.append(r->values);
    return true;
}

void ContentAny::write(UpdateEncoderV2 &encoder, qint64 offset) const
{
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

std::unique_ptr<AbstractContent> ContentDoc::copy() const
{
    return std::make_unique<ContentDoc>(doc);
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

} // namespace crdt
