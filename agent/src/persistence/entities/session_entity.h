#pragma once

#include "base/json_util.h"

#include <QMap>
#include <QString>

#include <optional>

namespace agent {

// One device's settings of an employee's conversation.
struct DeviceSessionConfig
{
    std::optional<QString> projectUuid;
    std::optional<QString> providerConfig;
    std::optional<QString> systemPromptOverride;
    std::optional<QString> contextData;
    qint64 totalInputTokens = 0;
    qint64 totalOutputTokens = 0;
    qint64 totalMessageCount = 0;
    qint64 updateTime = 0; // ms

    base::Json toMap() const;
    static DeviceSessionConfig fromMap(const base::Json &map);
    DeviceSessionConfig copyWith(std::optional<QString> providerConfig, std::optional<QString> systemPromptOverride,
                                 qint64 updateTime) const;
    friend bool operator==(const DeviceSessionConfig &, const DeviceSessionConfig &) = default;
};

// The one conversation session of an employee; times in ms.
struct AiEmployeeSessionEntity
{
    QString employeeId;
    QMap<QString, DeviceSessionConfig> config;
    QString title = QStringLiteral("新对话");
    int isArchived = 0;
    int isPinned = 0;
    int deleted = 0;
    std::optional<qint64> deleteTime;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    static AiEmployeeSessionEntity create(qint64 createTime, QString employeeId, qint64 updateTime);

    struct Changes
    {
        std::optional<std::optional<qint64>> deleteTime; // an explicit nullopt clears it
        std::optional<int> deleted;
        std::optional<int> isPinned;
        std::optional<QString> title;
        std::optional<qint64> updateTime;
    };
    AiEmployeeSessionEntity copyWith(const Changes &changes) const;
    bool isEffectivelyDeleted() const;
    DeviceSessionConfig &getOrCreateConfig(const QString &deviceId);

    base::Json configJson() const;
    base::Json toMap() const;
    static AiEmployeeSessionEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const AiEmployeeSessionEntity &, const AiEmployeeSessionEntity &) = default;
};

} // namespace agent
