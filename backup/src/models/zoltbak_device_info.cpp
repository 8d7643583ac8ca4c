#include "backup/src/models/zoltbak_device_info.h"

#include "backup/src/utils/backup_error.h"

namespace backup {

namespace {

base::Json textOrNull(const std::optional<QString> &value)
{
    return value ? base::Json(base::toStd(*value)) : base::Json();
}

std::optional<QString> optionalText(const base::Json &json, const char *key)
{
    const auto it = json.find(key);
    if (it == json.end() || !it->is_string())
        return std::nullopt;
    return base::fromStd(it->get<std::string>());
}

} // namespace

base::Json ZoltbakDeviceInfo::toJson() const
{
    base::Json json = base::Json::object();
    json["deviceId"] = base::toStd(deviceId);
    json["platform"] = textOrNull(platform);
    json["model"] = textOrNull(model);
    json["osVersion"] = textOrNull(osVersion);
    json["deviceName"] = textOrNull(deviceName);
    json["updateTimestamp"] = updateTimestamp ? base::Json(*updateTimestamp) : base::Json();
    return json;
}

ZoltbakDeviceInfo ZoltbakDeviceInfo::fromJson(const base::Json &json)
{
    if (!json.is_object() || !json.contains("deviceId") || !json["deviceId"].is_string())
        throw InvalidArgumentError(QStringLiteral("设备信息缺少 deviceId"));
    ZoltbakDeviceInfo info;
    info.deviceId = base::fromStd(json["deviceId"].get<std::string>());
    info.platform = optionalText(json, "platform");
    info.model = optionalText(json, "model");
    info.osVersion = optionalText(json, "osVersion");
    info.deviceName = optionalText(json, "deviceName");
    if (auto it = json.find("updateTimestamp"); it != json.end() && it->is_number_integer())
        info.updateTimestamp = it->get<qint64>();
    return info;
}

} // namespace backup
