#pragma once

#include "crdt/structs/item_key.h"
#include "crdt/utils/any.h"
#include "crdt/utils/y_doc_options.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <utility>

namespace crdt {

class Item;
class StructStore;
class Transaction;
class UpdateEncoderV2;

// What an item carries. Each kind answers its length, whether it counts
// towards a type's length, and how it copies, splits, merges and encodes.
class AbstractContent
{
public:
    virtual ~AbstractContent();
    virtual int ref() const = 0;
    virtual qint64 length() const { return 1; }
    virtual bool countable() const { return true; }
    virtual AnyList getContent() const = 0;
    virtual std::unique_ptr<AbstractContent> copy() const = 0;
    virtual std::unique_ptr<AbstractContent> splice(qint64 offset);
    virtual bool mergeWith(AbstractContent &) { return false; }
    virtual void integrate(Transaction &, Item *) {}
    virtual void deleteContent(Transaction &) {}
    virtual void gc(StructStore &) {}
    virtual void write(UpdateEncoderV2 &encoder, qint64 offset) const = 0;
    // An item keeps its content in its own allocation, right after itself,
    // which saves a pointer and a heap chunk per item; these give the size
    // of that place and move a content into it.
    virtual size_t objectSize() const = 0;
    virtual AbstractContent *moveTo(void *where) = 0;
};

// Sizes and moves each kind for the item that holds it.
template <class Self>
class ContentKind : public AbstractContent
{
public:
    size_t objectSize() const final { return sizeof(Self); }
    AbstractContent *moveTo(void *where) final { return new (where) Self(std::move(static_cast<Self &>(*this))); }
};

class ContentDeleted final : public ContentKind<ContentDeleted>
{
public:
    explicit ContentDeleted(qint64 count) : count(count) {}
    int ref() const override { return 1; }
    qint64 length() const override { return count; }
    bool countable() const override { return false; }
    AnyList getContent() const override { return {}; }
    std::unique_ptr<AbstractContent> copy() const override;
    std::unique_ptr<AbstractContent> splice(qint64 offset) override;
    bool mergeWith(AbstractContent &right) override;
    void integrate(Transaction &tr, Item *item) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    qint64 count;
};

class ContentBinary final : public ContentKind<ContentBinary>
{
public:
    explicit ContentBinary(QByteArray bytes) : bytes(std::move(bytes)) {}
    int ref() const override { return 3; }
    AnyList getContent() const override { return {Any(bytes)}; }
    std::unique_ptr<AbstractContent> copy() const override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    QByteArray bytes;
};

class ContentString final : public ContentKind<ContentString>
{
public:
    explicit ContentString(QString text) : text(std::move(text)) {}
    int ref() const override { return 4; }
    qint64 length() const override { return text.size(); }
    AnyList getContent() const override { return {Any(text)}; }
    std::unique_ptr<AbstractContent> copy() const override;
    std::unique_ptr<AbstractContent> splice(qint64 offset) override;
    bool mergeWith(AbstractContent &right) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    QString text;
};

class ContentEmbed final : public ContentKind<ContentEmbed>
{
public:
    explicit ContentEmbed(Any embed) : embed(std::move(embed)) {}
    int ref() const override { return 5; }
    AnyList getContent() const override { return {embed}; }
    std::unique_ptr<AbstractContent> copy() const override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    Any embed;
};

// A format item's key and value. The pairs a text is formatted with are
// few (bold on, bold off, a colour), so a short pair is shared by every item
// that carries it, the way short item keys are; a formatted paragraph holds
// a start and an end mark per style.
class FormatMark
{
public:
    FormatMark(ItemKey key, Any value);
    FormatMark(const FormatMark &other) : _d(other._d) { _d->refs.fetch_add(1, std::memory_order_relaxed); }
    FormatMark &operator=(const FormatMark &) = delete;
    ~FormatMark();

    const QString &key() const { return *_d->key; }
    const Any &value() const { return _d->value; }

    struct Data
    {
        std::atomic<int> refs{1};
        ItemKey key;
        Any value;
    };

private:
    Data *_d;
};

class ContentFormat final : public ContentKind<ContentFormat>
{
public:
    ContentFormat(const QString &key, Any value) : _mark(ItemKey(key), std::move(value)) {}
    ContentFormat(ItemKey key, Any value) : _mark(std::move(key), std::move(value)) {}
    int ref() const override { return 6; }
    bool countable() const override { return false; }
    AnyList getContent() const override { return {}; }
    std::unique_ptr<AbstractContent> copy() const override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;
    const QString &key() const { return _mark.key(); }
    const Any &value() const { return _mark.value(); }

private:
    FormatMark _mark;
};

class ContentType final : public ContentKind<ContentType>
{
public:
    explicit ContentType(std::shared_ptr<AbstractType> type) : type(std::move(type)) {}
    ContentType(ContentType &&) = default;
    ~ContentType() override;
    int ref() const override { return 7; }
    AnyList getContent() const override { return {Any(type)}; }
    std::unique_ptr<AbstractContent> copy() const override;
    void integrate(Transaction &tr, Item *item) override;
    void deleteContent(Transaction &tr) override;
    void gc(StructStore &store) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    std::shared_ptr<AbstractType> type;
};

// The values of one any-content item, in one Any: a list there is a run of
// its elements, anything else a single value (a single list is kept as a
// run of one). Most hold the one value of a map key.
class AnyRun
{
public:
    explicit AnyRun(AnyList values);
    explicit AnyRun(Any value);
    AnyRun(const AnyRun &other);
    AnyRun(AnyRun &&other) noexcept : _p(std::exchange(other._p, 0)) {}
    AnyRun &operator=(const AnyRun &) = delete;
    ~AnyRun() { release(); }

    size_t size() const { return isRun() ? run()->size() : 1; }
    bool empty() const { return size() == 0; }
    const Any &operator[](size_t i) const { return begin()[i]; }
    const Any *begin() const { return isRun() ? run()->data() : &one()->value; }
    const Any *end() const { return begin() + size(); }
    AnyList toList() const { return AnyList(begin(), end()); }
    // Keeps the first `count` values.
    void truncate(size_t count);
    void append(const AnyRun &other);

    bool operator==(const AnyList &other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

    // A single value, shared by every run that holds the same short one (a
    // map's "type" is the same few strings in every block).
    struct One
    {
        std::atomic<int> refs{1};
        Any value;
    };

private:
    // One pointer: a One, or with the low bit set a list of none or several
    // values. An item's content is then two words, a 96-byte heap chunk
    // with its item where an inline value made it 128.
    static constexpr quintptr kRunBit = 1;

    bool isRun() const { return _p & kRunBit; }
    AnyList *run() const { return reinterpret_cast<AnyList *>(_p & ~kRunBit); }
    One *one() const { return reinterpret_cast<One *>(_p); }
    void setRun(AnyList values);
    void setOne(Any value);
    void release();
    void normalize();

    quintptr _p = 0;
};

class ContentAny final : public ContentKind<ContentAny>
{
public:
    explicit ContentAny(AnyList values) : values(std::move(values)) {}
    // The one value of a map key, without a list made to hand it over.
    explicit ContentAny(Any value) : values(std::move(value)) {}
    int ref() const override { return 8; }
    qint64 length() const override { return qint64(values.size()); }
    AnyList getContent() const override { return values.toList(); }
    std::unique_ptr<AbstractContent> copy() const override;
    std::unique_ptr<AbstractContent> splice(qint64 offset) override;
    bool mergeWith(AbstractContent &right) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    AnyRun values;
};

class ContentDoc final : public ContentKind<ContentDoc>
{
public:
    explicit ContentDoc(std::shared_ptr<YDoc> doc);
    int ref() const override { return 9; }
    AnyList getContent() const override { return {Any(doc)}; }
    std::unique_ptr<AbstractContent> copy() const override;
    void integrate(Transaction &tr, Item *item) override;
    void deleteContent(Transaction &tr) override;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const override;

    std::shared_ptr<YDoc> doc;
    YDocOptions docOptions;
};

} // namespace crdt
