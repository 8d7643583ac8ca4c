#include "editor/crdt/any_values.h"

namespace editor::any_values {

using crdt::Any;

std::optional<QString> optString(const Any &value)
{
    if (value.kind() != Any::Kind::String)
        return std::nullopt;
    return value.toString();
}

std::optional<qint64> optInt(const Any &value)
{
    if (value.kind() != Any::Kind::Int)
        return std::nullopt;
    return value.toInt();
}

std::optional<double> optReal(const Any &value)
{
    if (value.kind() != Any::Kind::Double && value.kind() != Any::Kind::Int)
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> optBool(const Any &value)
{
    if (value.kind() != Any::Kind::Bool)
        return std::nullopt;
    return value.toBool();
}

Any fromJson(const base::Json &value)
{
    switch (value.type()) {
    case base::Json::value_t::boolean: return Any(value.get<bool>());
    case base::Json::value_t::number_integer:
    case base::Json::value_t::number_unsigned: return Any(value.get<qint64>());
    case base::Json::value_t::number_float: return Any(value.get<double>());
    case base::Json::value_t::string: return Any(base::fromStd(value.get<std::string>()));
    case base::Json::value_t::array: {
        crdt::AnyList list;
        for (const auto &item : value)
            list.push_back(fromJson(item));
        return Any(std::move(list));
    }
    case base::Json::value_t::object: return Any(mapFromJson(value));
    default: return Any();
    }
}

crdt::AnyMap mapFromJson(const base::Json &object)
{
    crdt::AnyMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.set(QString::fromStdString(it.key()), fromJson(it.value()));
    return map;
}

} // namespace editor::any_values
