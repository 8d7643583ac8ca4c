#pragma once

#include "base/json_util.h"

#include <tuple>

// A record described once: a table of {key, member, codec} from which both its
// JSON map form and its reader follow. Keys are written in table order. A codec
// is a type with static functions
//     void write(Json &map, const char *key, const Member &value);
//     void read(const Json &map, const char *key, Member &value);
// where read leaves the member alone for what the codec treats as absent, so a
// default-constructed record supplies the defaults.
namespace base::fields {

template<typename Codec, typename Record, typename Member>
struct Field
{
    const char *key;
    Member Record::*member;

    void write(Json &map, const Record &record) const { Codec::write(map, key, record.*member); }
    void read(const Json &map, Record &record) const { Codec::read(map, key, record.*member); }
};

// `inline constexpr auto text = base::fields::codec<TextCodec>;` then `text("name", &Record::name)`.
template<typename Codec>
struct FieldMaker
{
    template<typename Record, typename Member>
    constexpr Field<Codec, Record, Member> operator()(const char *key, Member Record::*member) const
    {
        return {key, member};
    }
};

template<typename Codec>
inline constexpr FieldMaker<Codec> codec{};

// A field the table writes but leaves to the record's own reader.
template<typename Codec>
struct WriteOnly : Codec
{
    template<typename Member>
    static void read(const Json &, const char *, Member &)
    {
    }
};

template<typename Record, typename... Fields>
class Table
{
public:
    constexpr explicit Table(Fields... fields) : fields_(fields...) {}

    void writeInto(Json &map, const Record &record) const
    {
        std::apply([&](const auto &...field) { (field.write(map, record), ...); }, fields_);
    }

    Json write(const Record &record) const
    {
        Json map = Json::object();
        writeInto(map, record);
        return map;
    }

    void readInto(const Json &map, Record &record) const
    {
        std::apply([&](const auto &...field) { (field.read(map, record), ...); }, fields_);
    }

    Record read(const Json &map) const
    {
        Record record;
        readInto(map, record);
        return record;
    }

private:
    std::tuple<Fields...> fields_;
};

template<typename Record, typename... Fields>
constexpr Table<Record, Fields...> table(Fields... fields)
{
    return Table<Record, Fields...>(fields...);
}

} // namespace base::fields
