#pragma once

#include "crdt/structs/item_key.h"
#include "crdt/utils/any.h"
#include "crdt/utils/y_doc_options.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <concepts>
#include <memory>
#include <utility>
#include <variant>

namespace crdt {

class AbstractType;
class AnyContent;
class Item;
class StructStore;
class Transaction;
class UpdateEncoderV2;

// What an item carries. Each kind answers its length, whether it counts
// towards a type's length, and how it copies, splits, merges and encodes.
// The kinds have no table of virtual functions: an item keeps its content
// right after itself and its kind in its flags (ContentRef), which saves a
// word in each of the millions of items a large document holds.
class ContentBase
{
public:
    qint64 length() const { return 1; }
    bool countable() const { return true; }
    AnyContent splice(qint64 offset);
    void integrate(Transaction &, Item *) {}
    void deleteContent(Transaction &) {}
    void gc(StructStore &) {}
};

class ContentDeleted final : public ContentBase
{
public:
    static constexpr int kRef = 1;
    explicit ContentDeleted(qint64 count) : count(count) {}
    qint64 length() const { return count; }
    bool countable() const { return false; }
    AnyList getContent() const { return {}; }
    AnyContent copy() const;
    AnyContent splice(qint64 offset);
    bool mergeWith(const ContentDeleted &right);
    void integrate(Transaction &tr, Item *item);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    qint64 count;
};

class ContentBinary final : public ContentBase
{
public:
    static constexpr int kRef = 3;
    explicit ContentBinary(QByteArray bytes) : bytes(std::move(bytes)) {}
    AnyList getContent() const { return {Any(bytes)}; }
    AnyContent copy() const;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    QByteArray bytes;
};

class ContentString final : public ContentBase
{
public:
    static constexpr int kRef = 4;
    explicit ContentString(QString text) : text(std::move(text)) {}
    qint64 length() const { return text.size(); }
    AnyList getContent() const { return {Any(text)}; }
    AnyContent copy() const;
    AnyContent splice(qint64 offset);
    bool mergeWith(const ContentString &right);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    QString text;
};

class ContentEmbed final : public ContentBase
{
public:
    static constexpr int kRef = 5;
    explicit ContentEmbed(Any embed) : embed(std::move(embed)) {}
    AnyList getContent() const { return {embed}; }
    AnyContent copy() const;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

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

class ContentFormat final : public ContentBase
{
public:
    static constexpr int kRef = 6;
    ContentFormat(const QString &key, Any value) : _mark(ItemKey(key), std::move(value)) {}
    ContentFormat(ItemKey key, Any value) : _mark(std::move(key), std::move(value)) {}
    bool countable() const { return false; }
    AnyList getContent() const { return {}; }
    AnyContent copy() const;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;
    const QString &key() const { return _mark.key(); }
    const Any &value() const { return _mark.value(); }

private:
    FormatMark _mark;
};

class ContentType final : public ContentBase
{
public:
    static constexpr int kRef = 7;
    explicit ContentType(std::shared_ptr<AbstractType> type) : type(std::move(type)) {}
    ContentType(ContentType &&) noexcept = default;
    ContentType(const ContentType &) = default;
    ~ContentType();
    AnyList getContent() const { return {Any(type)}; }
    AnyContent copy() const;
    void integrate(Transaction &tr, Item *item);
    void deleteContent(Transaction &tr);
    void gc(StructStore &store);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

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
    // values. An item's content is then one word, a 64-byte chunk with its
    // item where an inline value made it 96.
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

class ContentAny final : public ContentBase
{
public:
    static constexpr int kRef = 8;
    explicit ContentAny(AnyList values) : values(std::move(values)) {}
    // The one value of a map key, without a list made to hand it over.
    explicit ContentAny(Any value) : values(std::move(value)) {}
    qint64 length() const { return qint64(values.size()); }
    AnyList getContent() const { return values.toList(); }
    AnyContent copy() const;
    AnyContent splice(qint64 offset);
    bool mergeWith(const ContentAny &right);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    AnyRun values;
};

class ContentDoc final : public ContentBase
{
public:
    static constexpr int kRef = 9;
    explicit ContentDoc(std::shared_ptr<YDoc> doc);
    AnyList getContent() const { return {Any(doc)}; }
    AnyContent copy() const;
    void integrate(Transaction &tr, Item *item);
    void deleteContent(Transaction &tr);
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;

    std::shared_ptr<YDoc> doc;
    YDocOptions docOptions;
};

// A content of any kind outside an item: what copy and splice make, to be
// moved into a new item.
class AnyContent : public std::variant<ContentDeleted, ContentBinary, ContentString, ContentEmbed, ContentFormat,
                                       ContentType, ContentAny, ContentDoc>
{
public:
    using variant::variant;
};

template <class T>
concept ContentKind = std::same_as<T, ContentDeleted> || std::same_as<T, ContentBinary> || std::
    same_as<T, ContentString> || std::same_as<T, ContentEmbed> || std::same_as<T, ContentFormat> || std::same_as<
        T, ContentType> || std::same_as<T, ContentAny> || std::same_as<T, ContentDoc>;

// A content of some kind, where it lives: inside an item, or one a caller
// hands to a new item to move from. Its functions are the kind's.
class ContentRef
{
public:
    ContentRef(int kind, void *content) : _kind(kind), _content(content) {}
    template <ContentKind Kind>
    ContentRef(Kind &content) : _kind(Kind::kRef), _content(&content)
    {
    }
    // A temporary to move from, alive until the call it is passed to returns.
    template <ContentKind Kind>
    ContentRef(Kind &&content) : _kind(Kind::kRef), _content(&content)
    {
    }
    ContentRef(AnyContent &content);
    ContentRef(AnyContent &&content);

    // The reference number the encoding writes for the kind.
    int ref() const { return _kind; }
    qint64 length() const;
    bool countable() const;
    AnyList getContent() const;
    AnyContent copy() const;
    AnyContent splice(qint64 offset) const;
    // Appends `right`, of the same kind, where the kind merges.
    bool mergeWith(ContentRef right) const;
    void integrate(Transaction &tr, Item *item) const;
    void deleteContent(Transaction &tr) const;
    void gc(StructStore &store) const;
    void write(UpdateEncoderV2 &encoder, qint64 offset) const;
    // The bytes the kind takes in its item.
    size_t objectSize() const;
    // Moves the content to `where`, which has objectSize() bytes.
    ContentRef moveTo(void *where) const;
    void destroy() const;

    // The content as its kind, or none for another kind.
    template <ContentKind Kind>
    Kind *as() const
    {
        return _kind == Kind::kRef ? static_cast<Kind *>(_content) : nullptr;
    }

    // So `item->content()->length()` reads as a pointer's call would.
    const ContentRef *operator->() const { return this; }

private:
    int _kind;
    void *_content;
};

} // namespace crdt
