#pragma once

#include "base/date_time.h"
#include "base/json_util.h"
#include "cloud_client/src/protocol/record_error.h"
#include "cloud_client/src/protocol/uuid_value.h"

#include <QString>
#include <QStringList>

#include <optional>

// The kinds a record field can have. A record declares each field once as
// F(Kind, name); these kinds give its C++ type, its construction default, how
// it is written to JSON and how strictly it is read back.
namespace cloud_client::fields {

const base::Json *find(const base::Json &object, const char *key);
[[noreturn]] void kindError(const char *key, const char *expected, const base::Json *found);
void requireObject(const base::Json &value, const char *what);

struct IntCodec
{
    using Value = qint64;
    static constexpr const char *kind = "integer";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(Value value) { return value; }
};

struct TextCodec
{
    using Value = QString;
    static constexpr const char *kind = "text";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(const Value &value) { return base::toStd(value); }
};

struct BoolCodec
{
    using Value = bool;
    static constexpr const char *kind = "boolean";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(Value value) { return value; }
};

// Written as UTC ISO 8601 with "Z"; read without conversion (a zone-less text stays local).
struct TimeCodec
{
    using Value = base::DateTime;
    static constexpr const char *kind = "date-time text";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(const Value &value);
};

struct UuidCodec
{
    using Value = UuidValue;
    static constexpr const char *kind = "UUID text";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(const Value &value) { return base::toStd(value.toString()); }
};

struct TextListCodec
{
    using Value = QStringList;
    static constexpr const char *kind = "list of texts";
    static Value read(const base::Json &value, const char *key);
    static base::Json write(const Value &value);
};

template <typename Record>
struct RecordCodec
{
    using Value = Record;
    static constexpr const char *kind = "object";
    static Value read(const base::Json &value, const char *) { return Record::fromJson(value); }
    static base::Json write(const Value &value) { return value.toJson(); }
};

struct NoInit
{
};
struct Zero
{
    static qint64 make() { return 0; }
};
struct False
{
    static bool make() { return false; }
};
struct EmptyText
{
    static QString make() { return {}; }
};
struct EmptyList
{
    static QStringList make() { return {}; }
};
struct NewUuid
{
    static UuidValue make() { return UuidValue::generate(); }
};
struct NoUuid
{
    static UuidValue make() { return {}; }
};
struct Now
{
    static base::DateTime make() { return base::DateTime::now(); }
};

// Nullable: left out when null, missing or null when read.
template <typename Codec>
struct Optional
{
    using Type = std::optional<typename Codec::Value>;
    static Type initial() { return std::nullopt; }
    static void write(base::Json &json, const char *key, const Type &value)
    {
        if (value)
            json[key] = Codec::write(*value);
    }
    static Type read(const base::Json &json, const char *key)
    {
        const base::Json *value = find(json, key);
        if (!value || value->is_null())
            return std::nullopt;
        return Codec::read(*value, key);
    }
};

// Non-null: always written, must be present with its kind when read.
template <typename Codec, typename Init>
struct Required
{
    using Type = typename Codec::Value;
    static Type initial() { return Init::make(); }
    static void write(base::Json &json, const char *key, const Type &value) { json[key] = Codec::write(value); }
    static Type read(const base::Json &json, const char *key)
    {
        const base::Json *value = find(json, key);
        if (!value || value->is_null())
            kindError(key, Codec::kind, value);
        return Codec::read(*value, key);
    }
};

// Non-null and always written, but a missing or null key reads as the default.
template <typename Codec, typename Init>
struct Lenient : Required<Codec, Init>
{
    using Type = typename Codec::Value;
    static Type read(const base::Json &json, const char *key)
    {
        const base::Json *value = find(json, key);
        if (!value || value->is_null())
            return Init::make();
        return Codec::read(*value, key);
    }
};

using Int = Optional<IntCodec>;
using Text = Optional<TextCodec>;
using Bool = Optional<BoolCodec>;
using Time = Optional<TimeCodec>;
using Counter = Required<IntCodec, Zero>;
using RequiredText = Required<TextCodec, EmptyText>;
using Flag = Required<BoolCodec, False>;
using FlagOrFalse = Lenient<BoolCodec, False>;
using Id = Required<UuidCodec, NewUuid>;
using Ref = Required<UuidCodec, NoUuid>;
using CreatedNow = Required<TimeCodec, Now>;
using TextList = Lenient<TextListCodec, EmptyList>;
template <typename Record>
using Nested = Optional<RecordCodec<Record>>;

// Kinds read as yes/no.
template <typename Kind>
inline constexpr bool isYesNo = false;
template <>
inline constexpr bool isYesNo<Optional<BoolCodec>> = true;
template <typename Init>
inline constexpr bool isYesNo<Required<BoolCodec, Init>> = true;
template <typename Init>
inline constexpr bool isYesNo<Lenient<BoolCodec, Init>> = true;

// Kinds read as date-times.
template <typename Kind>
inline constexpr bool isTime = false;
template <>
inline constexpr bool isTime<Optional<TimeCodec>> = true;
template <typename Init>
inline constexpr bool isTime<Required<TimeCodec, Init>> = true;
template <typename Init>
inline constexpr bool isTime<Lenient<TimeCodec, Init>> = true;

// Lets copyWith tell "set to null" apart from "not given": `.completeDate = kNull`.
struct NullArg
{
    template <typename T>
    operator std::optional<std::optional<T>>() const
    {
        return std::optional<std::optional<T>>(std::in_place, std::nullopt);
    }
};

} // namespace cloud_client::fields

namespace cloud_client {
inline constexpr fields::NullArg kNull{};
}

#define CC_FIELD_DECL(Kind, name) ::cloud_client::fields::Kind::Type name = ::cloud_client::fields::Kind::initial();
#define CC_FIELD_WRITE(Kind, name) ::cloud_client::fields::Kind::write(json, #name, name);
#define CC_FIELD_READ(Kind, name) record.name = ::cloud_client::fields::Kind::read(json, #name);
#define CC_FIELD_NAME(Kind, name) QStringLiteral(#name),
#define CC_FIELD_YES_NO_NAME(Kind, name)                                                                               \
    if constexpr (::cloud_client::fields::isYesNo<::cloud_client::fields::Kind>)                                       \
        names << QStringLiteral(#name);
#define CC_FIELD_TIME_NAME(Kind, name)                                                                                 \
    if constexpr (::cloud_client::fields::isTime<::cloud_client::fields::Kind>)                                        \
        names << QStringLiteral(#name);
#define CC_PATCH_DECL(Kind, name) std::optional<::cloud_client::fields::Kind::Type> name = std::nullopt;
#define CC_PATCH_APPLY(Kind, name)                                                                                     \
    if (patch.name)                                                                                                    \
        copy.name = *patch.name;

// The identity and audit blocks most records open and close with.
#define CC_IDENTITY(F) F(Int, id) F(Id, uuid) F(Int, userId)
#define CC_AUDIT(F)                                                                                                    \
    F(Flag, deleted)                                                                                                   \
    F(Text, deleteBy) F(Time, deleteTime) F(Text, createBy) F(Time, createTime) F(Text, updateBy) F(Time, updateTime)

// Inside a record struct: its fields, then the JSON operations.
#define CC_DECLARE_RECORD(Name, FIELDS)                                                                                \
    FIELDS(CC_FIELD_DECL)                                                                                              \
    static constexpr const char *className = #Name;                                                                    \
    static Name fromJson(const base::Json &json);                                                                      \
    base::Json toJson() const;                                                                                         \
    QString toString() const;                                                                                          \
    static const QStringList &fieldNames();                                                                            \
    static const QStringList &yesNoFieldNames();                                                                       \
    static const QStringList &timeFieldNames();

// A partial set of fields; a field left unset keeps the receiver's value.
#define CC_DECLARE_COPY_WITH(Name, FIELDS)                                                                             \
    struct Patch                                                                                                       \
    {                                                                                                                  \
        FIELDS(CC_PATCH_DECL)                                                                                          \
    };                                                                                                                 \
    Name copyWith(const Patch &patch) const;                                                                           \
    Name copyWith() const                                                                                              \
    {                                                                                                                  \
        return *this;                                                                                                  \
    }

#define CC_DEFINE_RECORD(Name, FIELDS)                                                                                 \
    Name Name::fromJson(const base::Json &json)                                                                        \
    {                                                                                                                  \
        ::cloud_client::fields::requireObject(json, #Name);                                                            \
        Name record;                                                                                                   \
        FIELDS(CC_FIELD_READ)                                                                                          \
        return record;                                                                                                 \
    }                                                                                                                  \
    base::Json Name::toJson() const                                                                                    \
    {                                                                                                                  \
        base::Json json = base::Json::object();                                                                        \
        FIELDS(CC_FIELD_WRITE)                                                                                         \
        return json;                                                                                                   \
    }                                                                                                                  \
    QString Name::toString() const                                                                                     \
    {                                                                                                                  \
        return base::jsonToString(toJson());                                                                           \
    }                                                                                                                  \
    const QStringList &Name::fieldNames()                                                                              \
    {                                                                                                                  \
        static const QStringList names{FIELDS(CC_FIELD_NAME)};                                                         \
        return names;                                                                                                  \
    }                                                                                                                  \
    const QStringList &Name::yesNoFieldNames()                                                                         \
    {                                                                                                                  \
        static const QStringList names = [] {                                                                          \
            QStringList names;                                                                                         \
            FIELDS(CC_FIELD_YES_NO_NAME)                                                                               \
            return names;                                                                                              \
        }();                                                                                                           \
        return names;                                                                                                  \
    }                                                                                                                  \
    const QStringList &Name::timeFieldNames()                                                                          \
    {                                                                                                                  \
        static const QStringList names = [] {                                                                          \
            QStringList names;                                                                                         \
            FIELDS(CC_FIELD_TIME_NAME)                                                                                 \
            return names;                                                                                              \
        }();                                                                                                           \
        return names;                                                                                                  \
    }

#define CC_DEFINE_COPY_WITH(Name, FIELDS)                                                                              \
    Name Name::copyWith(const Patch &patch) const                                                                      \
    {                                                                                                                  \
        Name copy = *this;                                                                                             \
        FIELDS(CC_PATCH_APPLY)                                                                                         \
        return copy;                                                                                                   \
    }
