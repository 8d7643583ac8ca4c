#pragma once

#include "agent/src/persistence/entities/map_read.h"

#include "base/record_fields.h"

#include <QMap>
#include <QStringList>

// The codecs of the agent's record map forms (see base/record_fields.h). A value
// field is always written; an optional one is written as null when unset, except
// with the Omit codecs, which leave the key out. Reading follows map_read: a
// present value of the wrong kind throws TypeError, an absent or null one keeps
// the record's default.
namespace agent::map_fields {

using base::Json;

struct TextCodec
{
    static void write(Json &m, const char *k, const QString &v) { m[k] = base::toStd(v); }
    static void write(Json &m, const char *k, const std::optional<QString> &v) { m[k] = map_read::orNull(v); }
    static void read(const Json &m, const char *k, QString &v)
    {
        if (auto t = map_read::optText(m, k))
            v = *t;
    }
    static void read(const Json &m, const char *k, std::optional<QString> &v) { v = map_read::optText(m, k); }
};

// Must be present as text.
struct RequiredTextCodec : TextCodec
{
    using TextCodec::read;
    static void read(const Json &m, const char *k, QString &v) { v = map_read::requireText(m, k); }
};

struct OmitTextCodec : TextCodec
{
    using TextCodec::write;
    static void write(Json &m, const char *k, const std::optional<QString> &v)
    {
        if (v)
            m[k] = base::toStd(*v);
    }
};

// Integers; a boolean reads as 0 or 1.
struct IntCodec
{
    template<typename T>
    static void write(Json &m, const char *k, const T &v)
    {
        m[k] = v;
    }
    static void write(Json &m, const char *k, const std::optional<qint64> &v) { m[k] = map_read::orNull(v); }
    template<typename T>
    static void read(const Json &m, const char *k, T &v)
    {
        if (auto i = map_read::optInt(m, k))
            v = T(*i);
    }
    static void read(const Json &m, const char *k, std::optional<qint64> &v) { v = map_read::optInt(m, k); }
};

struct OmitIntCodec : IntCodec
{
    using IntCodec::write;
    static void write(Json &m, const char *k, const std::optional<qint64> &v)
    {
        if (v)
            m[k] = *v;
    }
};

// Milliseconds, written as integers; read from integers or ISO 8601 texts.
struct TimeCodec : IntCodec
{
    static void read(const Json &m, const char *k, qint64 &v)
    {
        if (auto t = map_read::optTime(m, k))
            v = *t;
    }
    static void read(const Json &m, const char *k, std::optional<qint64> &v) { v = map_read::optTime(m, k); }
};

struct BoolCodec
{
    static void write(Json &m, const char *k, bool v) { m[k] = v; }
    static void read(const Json &m, const char *k, bool &v)
    {
        if (auto b = map_read::optBool(m, k))
            v = *b;
    }
};

// A list of texts, always written; a value that is not a list of texts throws.
struct TextListCodec
{
    static Json listJson(const QStringList &list)
    {
        Json out = Json::array();
        for (const QString &item : list)
            out.push_back(base::toStd(item));
        return out;
    }
    static void write(Json &m, const char *k, const QStringList &v) { m[k] = listJson(v); }
    static void read(const Json &m, const char *k, QStringList &v);
};

// A map of texts: written always, or when set for an optional one. Reading takes
// any value, a non-text one in its JSON form; a present value that is not a map throws.
struct TextMapCodec
{
    static Json mapJson(const QMap<QString, QString> &map);
    static void write(Json &m, const char *k, const QMap<QString, QString> &v) { m[k] = mapJson(v); }
    static void write(Json &m, const char *k, const std::optional<QMap<QString, QString>> &v)
    {
        if (v)
            m[k] = mapJson(*v);
    }
    static void read(const Json &m, const char *k, std::optional<QMap<QString, QString>> &v);
};

// A JSON value in text form: a text as it is, anything else dumped.
QString textForm(const Json &value);

// Optional values that read as absent when missing, null or of another kind.
struct LooseTextCodec : TextCodec
{
    static void read(const Json &m, const char *k, std::optional<QString> &v);
};
struct LooseIntCodec : IntCodec
{
    static void read(const Json &m, const char *k, std::optional<qint64> &v);
    static void read(const Json &m, const char *k, qint64 &v); // keeps the default
};

// A JSON object, left out when unset; a present value that is not an object throws.
struct OmitObjectCodec
{
    static void write(Json &m, const char *k, const std::optional<Json> &v)
    {
        if (v)
            m[k] = *v;
    }
    static void read(const Json &m, const char *k, std::optional<Json> &v);
};

// A nested record written with its own map form.
struct RecordCodec
{
    template<typename R>
    static void write(Json &m, const char *k, const R &v)
    {
        m[k] = v.toMap();
    }
};

inline constexpr auto text = base::fields::codec<TextCodec>;
inline constexpr auto requiredText = base::fields::codec<RequiredTextCodec>;
inline constexpr auto omitText = base::fields::codec<OmitTextCodec>;
inline constexpr auto integer = base::fields::codec<IntCodec>;
inline constexpr auto omitInteger = base::fields::codec<OmitIntCodec>;
inline constexpr auto timeMs = base::fields::codec<TimeCodec>;
inline constexpr auto boolean = base::fields::codec<BoolCodec>;
inline constexpr auto textList = base::fields::codec<TextListCodec>;
inline constexpr auto textMap = base::fields::codec<TextMapCodec>;
inline constexpr auto looseText = base::fields::codec<LooseTextCodec>;
inline constexpr auto looseInteger = base::fields::codec<LooseIntCodec>;
inline constexpr auto omitObject = base::fields::codec<OmitObjectCodec>;
inline constexpr auto nested = base::fields::codec<RecordCodec>;

} // namespace agent::map_fields
