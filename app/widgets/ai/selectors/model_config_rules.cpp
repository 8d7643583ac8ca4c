#include "app/widgets/ai/selectors/model_config_rules.h"

#include <QSet>

namespace tavrio::model_config_rules {

namespace {

std::optional<QString> orNone(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<int> intMember(const base::Json &map, const char *key)
{
    if (!map.is_object())
        return std::nullopt;
    const auto it = map.find(key);
    if (it == map.end() || !it->is_number())
        return std::nullopt;
    return int(it->get<double>());
}

} // namespace

bool sameConfiguration(const AIConfigInfo &a, const AIConfigInfo &b)
{
    return a.type == b.type && a.apiKey == b.apiKey && a.model == b.model;
}

bool sameConfiguration(const AIConfigInfo &a, const AIProviderConfig &b)
{
    // The provider record always carries a model text; an empty one stands
    // for an entry without a model.
    return a.type == b.type && a.apiKey == b.apiKey && a.model == orNone(b.model);
}

QString duplicateKey(const AIConfigInfo &entry)
{
    const QString null = QStringLiteral("null");
    return aiProviderTypeName(entry.type) + QLatin1Char('|') + entry.model.value_or(null) + QLatin1Char('|')
           + entry.apiKey.value_or(null);
}

AIConfigInfo remoteEntry(const QString &deviceId, const QString &key, const base::Json &map)
{
    AIConfigInfo entry;
    entry.uuid = QStringLiteral("remote_") + deviceId + QLatin1Char('_') + key;
    const auto type = base::stringMember(map, "type");
    entry.name = base::stringMember(map, "name").value_or(type.value_or(QString()));
    entry.type = aiProviderTypeFromAgentName(type.value_or(QString()));
    entry.apiKey = base::stringMember(map, "apiKey");
    entry.baseUrl = base::stringMember(map, "baseUrl");
    entry.model = base::stringMember(map, "model");
    entry.maxTokens = intMember(map, "maxTokens");
    entry.isSelected = false;
    return entry;
}

QList<AIConfigInfo> mergeRemote(QList<AIConfigInfo> configs, const std::vector<DeviceConfigs> &devices,
                                const QString &ownDeviceId)
{
    QList<AIConfigInfo> remote;
    for (const auto &device : devices) {
        if (device.deviceId == ownDeviceId)
            continue;
        for (const auto &[key, map] : device.configs)
            remote.append(remoteEntry(device.deviceId, key, map));
    }
    if (remote.isEmpty())
        return configs;
    QSet<QString> keys;
    for (const auto &entry : remote)
        keys.insert(duplicateKey(entry));
    configs.removeIf([&](const AIConfigInfo &entry) { return keys.contains(duplicateKey(entry)); });
    configs.append(remote);
    return configs;
}

std::optional<QString> chooseSelected(QList<AIConfigInfo> &configs, const std::optional<AIConfigInfo> &agentEntry,
                                      const std::optional<AIProviderConfig> &current,
                                      const std::optional<QString> &picked)
{
    if (agentEntry) {
        for (const auto &entry : configs)
            if (sameConfiguration(entry, *agentEntry))
                return entry.uuid;
        configs.append(*agentEntry);
        return agentEntry->uuid;
    }
    if (current) {
        for (const auto &entry : configs)
            if (sameConfiguration(entry, *current))
                return entry.uuid;
    }
    if (picked)
        for (const auto &entry : configs)
            if (entry.uuid == *picked)
                return entry.uuid;
    for (const auto &entry : configs)
        if (entry.isSelected)
            return entry.uuid;
    if (configs.isEmpty())
        return std::nullopt;
    return configs.first().uuid;
}

base::Json agentProviderMap(const AIConfigInfo &entry)
{
    base::Json map = base::Json::object();
    map["provider"] = aiProviderTypeName(entry.type).toStdString();
    const auto put = [&](const char *key, const std::optional<QString> &value) {
        map[key] = value ? base::Json(value->toStdString()) : base::Json(nullptr);
    };
    put("model", entry.model);
    put("apiKey", entry.apiKey);
    put("baseUrl", entry.baseUrl);
    if (entry.reasoningEffort)
        map["options"] = base::Json{{"reasoningEffort", entry.reasoningEffort->toStdString()}};
    return map;
}

} // namespace tavrio::model_config_rules
