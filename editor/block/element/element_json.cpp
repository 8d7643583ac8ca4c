/*
 * Typed readers for the fields of a stored element map. The opt functions look a key up through
 * member() and throw when the value has the wrong kind; the require functions build on them and
 * throw for an absent value too.
 */
#include "editor/block/element/element_json.h"

namespace editor::element_json {

namespace {

// Treats a null value like an absent key. The pointer refers into the map and is valid only as
// long as the map is unchanged.
const base::Json *member(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *want)
{
    throw ElementJsonError(std::string("element key \"") + key + "\" is not " + want);
}

} // namespace

std::optional<QString> optString(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "a string");
    return base::fromStd(v->get<std::string>());
}

std::optional<qint64> optInt(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    // Stricter than optReal(): a stored 3 is accepted, a stored 3.0 is not.
    if (!v->is_number_integer())
        wrongKind(key, "an integer");
    return v->get<qint64>();
}

std::optional<double> optReal(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    // Integers are accepted too: a size written by another tool as 300 instead
    // of 300.0 must not make a whole document unreadable.
    if (!v->is_number())
        wrongKind(key, "a number");
    return v->get<double>();
}

std::optional<bool> optBool(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongKind(key, "a boolean");
    return v->get<bool>();
}

QString requireString(const base::Json &map, const char *key)
{
    auto v = optString(map, key);
    // An absent or null key throws with the same message as a value of the wrong kind.
    if (!v)
        wrongKind(key, "a string");
    return *v;
}

qint64 requireInt(const base::Json &map, const char *key)
{
    auto v = optInt(map, key);
    if (!v)
        wrongKind(key, "an integer");
    return *v;
}

void requireObject(const base::Json &value, const char *what)
{
    if (!value.is_object())
        throw ElementJsonError(std::string(what) + " is not a JSON object");
}

} // namespace editor::element_json
