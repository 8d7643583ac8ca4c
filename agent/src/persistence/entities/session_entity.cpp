#include "agent/src/persistence/entities/session_entity.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include "base/clock.h"

namespace agent {

base::Json DeviceSessionConfig::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["projectUuid"] = orNull(projectUuid);
    m["providerConfig"] = orNull(providerConfig);
    m["systemPromptOverride"] = orNull(systemPromptOverride);
    m["contextData"] = orNull(contextData);
    m["totalInputTokens"] = totalInputTokens;
    m["totalOutputTokens"] = totalOutputTokens;
    m["totalMessageCount"] = totalMessageCount;
    m["updateTime"] = updateTime;
    return m;
}

DeviceSessionConfig DeviceSessionConfig::fromMap(const base::Json &map)
{
    DeviceSessionConfig c;
    c.projectUuid = map_read::optText(map, "projectUuid");
    c.providerConfig = map_read::optText(map, "providerConfig");
    c.systemPromptOverride = map_read::optText(map, "systemPromptOverride");
    c.contextData = map_read::optText(map, "contextData");
    c.totalInputTokens = map_read::optInt(map, "totalInputTokens").value_or(0);
    c.totalOutputTokens = map_read::optInt(map, "totalOutputTokens").value_or(0);
    c.totalMessageCount = map_read::optInt(map, "totalMessageCount").value_or(0);
    c.updateTime = map_read::optTime(map, "updateTime").value_or(0);
    return c;
}

DeviceSessionConfig DeviceSessionConfig::copyWith(std::optional<QString> provider, std::optional<QString> overridePrompt,
                                                  qint64 time) const
{
    DeviceSessionConfig c = *this;
    c.providerConfig = std::move(provider);
    if (overridePrompt)
        c.systemPromptOverride = std::move(overridePrompt);
    c.updateTime = time;
    return c;
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::create(qint64 createTime, QString employeeId, qint64 updateTime)
{
    AiEmployeeSessionEntity s;
    s.createTime = createTime;
    s.employeeId = std::move(employeeId);
    s.updateTime = updateTime;
    return s;
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::copyWith(const Changes &c) const
{
    AiEmployeeSessionEntity s = *this;
    if (c.deleteTime) s.deleteTime = *c.deleteTime;
    if (c.deleted) s.deleted = *c.deleted;
    if (c.isPinned) s.isPinned = *c.isPinned;
    if (c.title) s.title = *c.title;
    if (c.updateTime) s.updateTime = *c.updateTime;
    return s;
}

bool AiEmployeeSessionEntity::isEffectivelyDeleted() const
{
    return deleted == 1 && (!deleteTime || updateTime <= *deleteTime);
}

DeviceSessionConfig &AiEmployeeSessionEntity::getOrCreateConfig(const QString &deviceId)
{
    auto it = config.find(deviceId);
    if (it == config.end()) {
        DeviceSessionConfig fresh;
        fresh.updateTime = base::Clock::current().nowMs();
        it = config.insert(deviceId, fresh);
    }
    return *it;
}

base::Json AiEmployeeSessionEntity::configJson() const
{
    base::Json m = base::Json::object();
    for (auto it = config.begin(); it != config.end(); ++it)
        m[base::toStd(it.key())] = it->toMap();
    return m;
}

base::Json AiEmployeeSessionEntity::toMap() const
{
    base::Json m = base::Json::object();
    m["employeeId"] = base::toStd(employeeId);
    m["config"] = configJson();
    m["title"] = base::toStd(title);
    m["isArchived"] = isArchived;
    m["isPinned"] = isPinned;
    m["deleted"] = deleted;
    m["deleteTime"] = map_read::orNull(deleteTime);
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

AiEmployeeSessionEntity AiEmployeeSessionEntity::fromMap(const base::Json &map)
{
    AiEmployeeSessionEntity s;
    s.employeeId = map_read::requireText(map, "employeeId");
    if (auto it = map.find("config"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("config: expected an object"));
        for (auto e = it->begin(); e != it->end(); ++e)
            s.config.insert(base::fromStd(e.key()), DeviceSessionConfig::fromMap(e.value()));
    }
    s.title = map_read::optText(map, "title").value_or(QStringLiteral("新对话"));
    s.isArchived = int(map_read::optInt(map, "isArchived").value_or(0));
    s.isPinned = int(map_read::optInt(map, "isPinned").value_or(0));
    s.deleted = int(map_read::optInt(map, "deleted").value_or(0));
    s.deleteTime = map_read::optTime(map, "deleteTime");
    s.createTime = map_read::optTime(map, "createTime").value_or(0);
    s.updateTime = map_read::optTime(map, "updateTime").value_or(0);
    return s;
}

QString AiEmployeeSessionEntity::toString() const
{
    return QStringLiteral("AiEmployeeSessionEntity(employeeId: ") % employeeId % QStringLiteral(", title: ") % title
        % QStringLiteral(", configDevices: [") % QStringList(config.keys()).join(QStringLiteral(", ")) % QStringLiteral("])");
}

} // namespace agent
