#include "agent/src/persistence/entities/map_read.h"

#include "agent/src/persistence/state_error.h"

#include "base/date_time.h"

namespace agent::map_read {

namespace {

const base::Json *member(const base::Json &map, const char *key)
{
    if (!map.is_object())
        throw TypeError(QStringLiteral("record map is not an object"));
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

[[noreturn]] void wrongKind(const char *key, const char *expected)
{
    throw TypeError(QStringLiteral("%1: expected %2").arg(QLatin1String(key), QLatin1String(expected)));
}

} // namespace

std::optional<QString> optText(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        wrongKind(key, "text");
    return base::fromStd(v->get<std::string>());
}

QString requireText(const base::Json &map, const char *key)
{
    auto v = optText(map, key);
    if (!v)
        wrongKind(key, "text");
    return *v;
}

std::optional<qint64> optInt(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (v->is_boolean())
        return v->get<bool>() ? 1 : 0;
    if (!v->is_number_integer())
        wrongKind(key, "integer");
    return v->get<qint64>();
}

std::optional<qint64> optTime(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (v->is_number_integer())
        return v->get<qint64>();
    if (v->is_string()) {
        if (auto dt = base::DateTime::parse(base::fromStd(v->get<std::string>())))
            return dt->ms();
    }
    wrongKind(key, "date-time");
}

std::optional<bool> optBool(const base::Json &map, const char *key)
{
    const base::Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        wrongKind(key, "boolean");
    return v->get<bool>();
}

} // namespace agent::map_read
