#include "agent/src/persistence/entities/device_config_entity.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

base::Json DeviceInfoConfig::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["name"] = orNull(name);
    m["type"] = orNull(type);
    m["description"] = orNull(description);
    m["icon"] = orNull(icon);
    m["os"] = orNull(os);
    m["osVersion"] = orNull(osVersion);
    m["appVersion"] = orNull(appVersion);
    m["model"] = orNull(model);
    m["manufacturer"] = orNull(manufacturer);
    base::Json list = base::Json::array();
    for (const QString &t : tags)
        list.push_back(base::toStd(t));
    m["tags"] = std::move(list);
    m["metadata"] = metadata;
    return m;
}

DeviceInfoConfig DeviceInfoConfig::fromMap(const base::Json &map)
{
    using namespace map_read;
    DeviceInfoConfig c;
    c.name = optText(map, "name");
    c.type = optText(map, "type");
    c.description = optText(map, "description");
    c.icon = optText(map, "icon");
    c.os = optText(map, "os");
    c.osVersion = optText(map, "osVersion");
    c.appVersion = optText(map, "appVersion");
    c.model = optText(map, "model");
    c.manufacturer = optText(map, "manufacturer");
    if (auto it = map.find("tags"); it != map.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("tags: expected a list"));
        for (const auto &t : *it) {
            if (!t.is_string())
                throw TypeError(QStringLiteral("tags: expected texts"));
            c.tags.append(base::fromStd(t.get<std::string>()));
        }
    }
    if (auto it = map.find("metadata"); it != map.end() && it->is_object())
        c.metadata = *it;
    return c;
}

QString DeviceInfoConfig::toString() const
{
    return QStringLiteral("DeviceInfoConfig(name: ") % name.value_or(QStringLiteral("null")) % QStringLiteral(", type: ")
        % type.value_or(QStringLiteral("null")) % QStringLiteral(", description: ")
        % description.value_or(QStringLiteral("null")) % u')';
}

DeviceConfigEntity DeviceConfigEntity::copyWith(const DeviceInfoConfig &info, qint64 time) const
{
    DeviceConfigEntity e = *this;
    e.deviceInfo = info;
    e.updateTime = time;
    return e;
}

base::Json DeviceConfigEntity::toMap() const
{
    base::Json m = base::Json::object();
    m["deviceId"] = base::toStd(deviceId);
    m["deviceInfo"] = deviceInfo.toMap();
    base::Json env = base::Json::object();
    for (auto it = environmentVariables.begin(); it != environmentVariables.end(); ++it)
        env[base::toStd(it.key())] = base::toStd(*it);
    m["environmentVariables"] = std::move(env);
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

QString DeviceConfigEntity::toString() const
{
    return QStringLiteral("DeviceConfigEntity(deviceId: ") % deviceId % QStringLiteral(", deviceInfo: ")
        % deviceInfo.toString() % QStringLiteral(", environmentVariables: ")
        % QStringList(environmentVariables.keys()).join(QStringLiteral(", ")) % u')';
}

} // namespace agent
