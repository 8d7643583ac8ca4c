#pragma once

#include "agent/src/persistence/entities/map_read.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// A scheduled task or reminder. Times in ms.
struct AiScheduledTaskEntity
{
    QString uuid;
    std::optional<QString> employeeId;
    QString name;
    std::optional<QString> description;
    QString scheduleType = QStringLiteral("interval");
    QString scheduleExpression = QStringLiteral("PT1H");
    QString repeatType = QStringLiteral("recurring");
    std::optional<QString> taskConfig;
    QString taskType = QStringLiteral("reminder");
    int enabled = 1;
    int deleted = 0;
    std::optional<qint64> startAt;
    std::optional<qint64> endAt;
    std::optional<qint64> lastExecutedAt;
    std::optional<qint64> nextExecutionAt;
    std::optional<QString> lastExecutionResult;
    std::optional<QString> lastExecutionError;
    int consecutiveFailures = 0;
    int maxConsecutiveFailures = 5;
    int sortOrder = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    std::optional<QString> createdByDeviceId;

    struct Changes
    {
        std::optional<int> enabled;
        std::optional<qint64> lastExecutedAt, nextExecutionAt;
        std::optional<QString> lastExecutionResult;
        Clearable<QString> lastExecutionError;
        std::optional<int> consecutiveFailures;
        std::optional<qint64> createTime, updateTime;
    };
    AiScheduledTaskEntity copyWith(const Changes &c) const;
    // Strictly after the end time; a task without one never expires.
    bool isExpired() const;
    base::Json toMap() const;
    static AiScheduledTaskEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const AiScheduledTaskEntity &, const AiScheduledTaskEntity &) = default;
};

} // namespace agent
