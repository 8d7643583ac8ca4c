#include "agent/src/persistence/entities/employee_entity.h"

#include "agent/src/persistence/entities/map_read.h"

#include "base/clock.h"

namespace agent {

AiEmployeeEntity AiEmployeeEntity::copyWith(const Changes &c) const
{
    AiEmployeeEntity e = *this;
    auto keep = [](auto &field, const auto &change) {
        if (change)
            field = *change;
    };
    keep(e.name, c.name);
    if (c.description) e.description = c.description;
    if (c.systemPrompt) e.systemPrompt = c.systemPrompt;
    if (c.provider) e.provider = c.provider;
    if (c.model) e.model = c.model;
    if (c.apiKey) e.apiKey = c.apiKey;
    if (c.apiBaseUrl) e.apiBaseUrl = c.apiBaseUrl;
    if (c.modelConfig) e.modelConfig = c.modelConfig;
    keep(e.projectUuid, c.projectUuid);
    keep(e.projectName, c.projectName);
    keep(e.projectContext, c.projectContext);
    keep(e.workPath, c.workPath);
    if (c.mcpConfig) e.mcpConfig = c.mcpConfig;
    if (c.permissionConfig) e.permissionConfig = c.permissionConfig;
    if (c.deviceId) e.deviceId = c.deviceId;
    if (c.currentDeviceId) e.currentDeviceId = c.currentDeviceId;
    keep(e.deleted, c.deleted);
    keep(e.deletedTime, c.deletedTime);
    keep(e.createTime, c.createTime);
    keep(e.updateTime, c.updateTime);
    return e;
}

AiEmployeeEntity AiEmployeeEntity::setMcpConfigs(const QList<McpServerConfig> &configs) const
{
    return copyWith({.mcpConfig = McpServerConfig::toJsonString(configs), .updateTime = base::Clock::current().nowMs()});
}

base::Json AiEmployeeEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["uuid"] = base::toStd(uuid);
    m["name"] = base::toStd(name);
    m["avatar"] = orNull(avatar);
    m["role"] = base::toStd(role);
    m["status"] = base::toStd(status);
    m["description"] = orNull(description);
    m["systemPrompt"] = orNull(systemPrompt);
    m["provider"] = orNull(provider);
    m["model"] = orNull(model);
    m["apiKey"] = orNull(apiKey);
    m["apiBaseUrl"] = orNull(apiBaseUrl);
    m["modelConfig"] = orNull(modelConfig);
    m["enableTools"] = enableTools;
    m["enableMcp"] = enableMcp;
    m["projectUuid"] = orNull(projectUuid);
    m["projectName"] = orNull(projectName);
    m["projectContext"] = orNull(projectContext);
    m["workPath"] = orNull(workPath);
    m["mcpConfig"] = orNull(mcpConfig);
    m["permissionConfig"] = orNull(permissionConfig);
    m["deviceId"] = orNull(deviceId);
    m["currentDeviceId"] = orNull(currentDeviceId);
    m["autoApprove"] = autoApprove;
    m["sortOrder"] = sortOrder;
    m["isPinned"] = isPinned;
    m["deleted"] = deleted;
    m["deletedTime"] = orNull(deletedTime);
    m["createTime"] = createTime;
    m["updateTime"] = updateTime;
    return m;
}

AiEmployeeEntity AiEmployeeEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    AiEmployeeEntity e;
    e.uuid = requireText(map, "uuid");
    e.name = requireText(map, "name");
    e.avatar = optText(map, "avatar");
    e.role = optText(map, "role").value_or(QStringLiteral("assistant"));
    e.status = optText(map, "status").value_or(QStringLiteral("active"));
    e.description = optText(map, "description");
    e.systemPrompt = optText(map, "systemPrompt");
    e.provider = optText(map, "provider");
    e.model = optText(map, "model");
    e.apiKey = optText(map, "apiKey");
    e.apiBaseUrl = optText(map, "apiBaseUrl");
    e.modelConfig = optText(map, "modelConfig");
    e.projectUuid = optText(map, "projectUuid");
    e.projectName = optText(map, "projectName");
    e.projectContext = optText(map, "projectContext");
    e.workPath = optText(map, "workPath");
    e.enableTools = int(optInt(map, "enableTools").value_or(1));
    e.enableMcp = int(optInt(map, "enableMcp").value_or(0));
    e.mcpConfig = optText(map, "mcpConfig");
    e.permissionConfig = optText(map, "permissionConfig");
    e.deviceId = optText(map, "deviceId");
    e.currentDeviceId = optText(map, "currentDeviceId");
    e.autoApprove = int(optInt(map, "autoApprove").value_or(0));
    e.sortOrder = int(optInt(map, "sortOrder").value_or(0));
    e.isPinned = int(optInt(map, "isPinned").value_or(0));
    e.deleted = int(optInt(map, "deleted").value_or(0));
    e.deletedTime = optTime(map, "deletedTime");
    e.createTime = optTime(map, "createTime").value_or(0);
    e.updateTime = optTime(map, "updateTime").value_or(0);
    return e;
}

QString AiEmployeeEntity::toString() const
{
    return QStringLiteral("AiEmployeeEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", provider: ") % provider.value_or(QStringLiteral("null")) % QStringLiteral(", model: ")
        % model.value_or(QStringLiteral("null")) % u')';
}

} // namespace agent
