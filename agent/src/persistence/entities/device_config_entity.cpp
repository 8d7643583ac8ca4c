#include "agent/src/persistence/entities/device_config_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

namespace agent {

namespace {

// Any object, always written; anything else reads as the default.
struct MetadataCodec
{
    static void write(base::Json &m, const char *k, const base::Json &v) { m[k] = v; }
    static void read(const base::Json &m, const char *k, base::Json &v)
    {
        if (auto it = m.find(k); it != m.end() && it->is_object())
            v = *it;
    }
};

using namespace map_fields;
using InfoRow = DeviceInfoConfig;
using DeviceRow = DeviceConfigEntity;

constexpr auto kInfoFields = base::fields::table<InfoRow>(
    text("name", &InfoRow::name), text("type", &InfoRow::type), text("description", &InfoRow::description),
    text("icon", &InfoRow::icon), text("os", &InfoRow::os), text("osVersion", &InfoRow::osVersion),
    text("appVersion", &InfoRow::appVersion), text("model", &InfoRow::model),
    text("manufacturer", &InfoRow::manufacturer), textList("tags", &InfoRow::tags),
    base::fields::codec<MetadataCodec>("metadata", &InfoRow::metadata));

constexpr auto kDeviceFields = base::fields::table<DeviceRow>(
    text("deviceId", &DeviceRow::deviceId), nested("deviceInfo", &DeviceRow::deviceInfo),
    textMap("environmentVariables", &DeviceRow::environmentVariables), integer("createTime", &DeviceRow::createTime),
    integer("updateTime", &DeviceRow::updateTime));

} // namespace

base::Json DeviceInfoConfig::toMap() const
{
    return kInfoFields.write(*this);
}

DeviceInfoConfig DeviceInfoConfig::fromMap(const base::Json &map)
{
    return kInfoFields.read(map);
}

QString DeviceInfoConfig::toString() const
{
    return QStringLiteral("DeviceInfoConfig(name: ") % name.value_or(QStringLiteral("null"))
           % QStringLiteral(", type: ") % type.value_or(QStringLiteral("null")) % QStringLiteral(", description: ")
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
    return kDeviceFields.write(*this);
}

QString DeviceConfigEntity::toString() const
{
    return QStringLiteral("DeviceConfigEntity(deviceId: ") % deviceId % QStringLiteral(", deviceInfo: ")
        % deviceInfo.toString() % QStringLiteral(", environmentVariables: ")
        % QStringList(environmentVariables.keys()).join(QStringLiteral(", ")) % u')';
}

} // namespace agent
