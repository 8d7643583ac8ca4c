#pragma once

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/map_read.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// An AI employee. Holds the plain API key in memory; the store protects it at
// rest. Times in ms.
struct AiEmployeeEntity
{
    QString uuid;
    QString name;
    std::optional<QString> avatar;
    QString role = QStringLiteral("assistant");
    QString status = QStringLiteral("active");
    std::optional<QString> description;
    std::optional<QString> systemPrompt;
    std::optional<QString> provider;
    std::optional<QString> model;
    std::optional<QString> apiKey;
    std::optional<QString> apiBaseUrl;
    std::optional<QString> modelConfig;
    std::optional<QString> projectUuid;
    std::optional<QString> projectName;
    std::optional<QString> projectContext;
    std::optional<QString> workPath;
    int enableTools = 1;
    int enableMcp = 0;
    std::optional<QString> mcpConfig;
    std::optional<QString> permissionConfig;
    std::optional<QString> deviceId;
    std::optional<QString> currentDeviceId;
    int autoApprove = 0; // kept with the record only
    int sortOrder = 0;
    int isPinned = 0;
    int deleted = 0;
    std::optional<qint64> deletedTime;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    struct Changes
    {
        std::optional<QString> name, description, systemPrompt, provider, model, apiKey, apiBaseUrl, modelConfig;
        Clearable<QString> projectUuid, projectName, projectContext, workPath;
        std::optional<QString> mcpConfig, permissionConfig, deviceId, currentDeviceId;
        std::optional<int> deleted;
        Clearable<qint64> deletedTime;
        std::optional<qint64> createTime, updateTime;
    };
    AiEmployeeEntity copyWith(const Changes &changes) const;
    AiEmployeeEntity setMcpConfigs(const QList<McpServerConfig> &configs) const;

    base::Json toMap() const;
    static AiEmployeeEntity fromMap(const base::Json &map);
    // Never shows the key.
    QString toString() const;
    friend bool operator==(const AiEmployeeEntity &, const AiEmployeeEntity &) = default;
};

} // namespace agent
