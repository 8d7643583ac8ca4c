/*
 * Converts the settings of a space to JSON and back. toJson writes every key, with null for a
 * value that is not set, and fromJson reads null and a missing key alike as not set. The server
 * and key settings pass through as plain texts, so their inner JSON is not parsed or checked here.
 */
#include "app/entity/space_config.h"

#include <stdexcept>

namespace tavrio {

namespace {

// An empty text is written as "" and not as null, so "set but empty" and "not set" stay distinct.
base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json(nullptr);
}

std::optional<QString> readText(const base::Json &json, const char *key)
{
    auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    // The exception names the key, as in "SpaceConfig.name is not a text", but not the value,
    // which may be a credential.
    if (!it->is_string())
        throw std::invalid_argument(std::string("SpaceConfig.") + key + " is not a text");
    return base::fromStd(it->get<std::string>());
}

} // namespace

base::Json SpaceConfig::toJson() const
{
    base::Json json = base::Json::object();
    json["uuid"] = textOrNull(uuid);
    json["name"] = textOrNull(name);
    json["storagePath"] = textOrNull(storagePath);
    json["serverType"] = textOrNull(serverType);
    json["serverConfig"] = textOrNull(serverConfig);
    json["keyConfig"] = textOrNull(keyConfig);
    json["createTime"] = createTime ? base::Json(base::toStd(createTime->toIso8601())) : base::Json(nullptr);
    return json;
}

SpaceConfig SpaceConfig::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("SpaceConfig is not an object");
    SpaceConfig config;
    config.uuid = readText(json, "uuid");
    config.name = readText(json, "name");
    config.storagePath = readText(json, "storagePath");
    config.serverType = readText(json, "serverType");
    config.serverConfig = readText(json, "serverConfig");
    config.keyConfig = readText(json, "keyConfig");
    // Unlike the text keys, a creation time that is not a string is passed over without an
    // exception, so it cannot keep a space from loading.
    if (auto it = json.find("createTime"); it != json.end() && it->is_string())
        config.createTime = base::DateTime::parse(base::fromStd(it->get<std::string>()));
    return config;
}

} // namespace tavrio
