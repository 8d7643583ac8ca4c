#include "base/json_util.h"

namespace base {

QString fromUtf8Exact(const char *text, qsizetype bytes)
{
    // Below this the spare room is not worth a reallocation.
    constexpr qsizetype kSpareWorthGivingBack = 1 << 16;
    QString decoded = QString::fromUtf8(text, bytes);
    if (decoded.capacity() - decoded.size() > kSpareWorthGivingBack)
        decoded.squeeze();
    return decoded;
}

QString fromStd(const std::string &text)
{
    return fromUtf8Exact(text.data(), qsizetype(text.size()));
}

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
