#include "agent/src/persistence/entities/employee_entity.h"

#include "agent/src/persistence/entities/map_fields.h"

#include "base/clock.h"

namespace agent {

namespace {

using namespace map_fields;
using EmployeeRow = AiEmployeeEntity;

constexpr auto kEmployeeFields = base::fields::table<EmployeeRow>(
    requiredText("uuid", &EmployeeRow::uuid), requiredText("name", &EmployeeRow::name),
    text("avatar", &EmployeeRow::avatar), text("role", &EmployeeRow::role), text("status", &EmployeeRow::status),
    text("description", &EmployeeRow::description), text("systemPrompt", &EmployeeRow::systemPrompt),
    text("provider", &EmployeeRow::provider), text("model", &EmployeeRow::model), text("apiKey", &EmployeeRow::apiKey),
    text("apiBaseUrl", &EmployeeRow::apiBaseUrl), text("modelConfig", &EmployeeRow::modelConfig),
    integer("enableTools", &EmployeeRow::enableTools), integer("enableMcp", &EmployeeRow::enableMcp),
    text("projectUuid", &EmployeeRow::projectUuid), text("projectName", &EmployeeRow::projectName),
    text("projectContext", &EmployeeRow::projectContext), text("workPath", &EmployeeRow::workPath),
    text("mcpConfig", &EmployeeRow::mcpConfig), text("permissionConfig", &EmployeeRow::permissionConfig),
    text("deviceId", &EmployeeRow::deviceId), text("currentDeviceId", &EmployeeRow::currentDeviceId),
    integer("autoApprove", &EmployeeRow::autoApprove), integer("sortOrder", &EmployeeRow::sortOrder),
    integer("isPinned", &EmployeeRow::isPinned), integer("deleted", &EmployeeRow::deleted),
    timeMs("deletedTime", &EmployeeRow::deletedTime), timeMs("createTime", &EmployeeRow::createTime),
    timeMs("updateTime", &EmployeeRow::updateTime));

} // namespace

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
    return kEmployeeFields.write(*this);
}

AiEmployeeEntity AiEmployeeEntity::fromMap(const base::Json &map)
{
    return kEmployeeFields.read(map);
}

QString AiEmployeeEntity::toString() const
{
    return QStringLiteral("AiEmployeeEntity(uuid: ") % uuid % QStringLiteral(", name: ") % name
        % QStringLiteral(", provider: ") % provider.value_or(QStringLiteral("null")) % QStringLiteral(", model: ")
        % model.value_or(QStringLiteral("null")) % u')';
}

} // namespace agent
