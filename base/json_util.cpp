#include "base/json_util.h"

namespace base {

QString jsonToString(const Json &value, int indent)
{
    // Replace invalid UTF-8 instead of throwing: a log line or a cache must not fail on it.
    return fromStd(value.dump(indent, ' ', false, Json::error_handler_t::replace));
}

Json parseJson(const QString &text)
{
    return Json::parse(text.toStdString());
}

Json parseJson(const QByteArray &bytes)
{
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

std::optional<Json> tryParseJson(const QString &text)
{
    Json value = Json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<QString> stringMember(const Json &object, const char *key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return fromStd(it->get<std::string>());
}

} // namespace base
