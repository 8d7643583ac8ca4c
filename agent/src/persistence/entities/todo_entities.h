#pragma once

#include "base/sql/row_map.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// Times in ms. completedAt is absent unless at least 1.
struct TodoTopicEntity
{
    QString id;
    QString employeeId;
    QString title;
    QString description;
    QString status = QStringLiteral("pending");
    int sortOrder = 0;
    int deleted = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    std::optional<qint64> completedAt;

    TodoTopicEntity copyWith(int deletedFlag) const;
    base::Json toMap() const;
    static TodoTopicEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const TodoTopicEntity &, const TodoTopicEntity &) = default;
};

struct TodoTaskItemEntity
{
    QString id;
    QString employeeId;
    QString topicId;
    QString title;
    QString content;
    QString status = QStringLiteral("pending");
    int sortOrder = 0;
    int deleted = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    std::optional<qint64> completedAt;

    TodoTaskItemEntity copyWith(int deletedFlag) const;
    base::Json toMap() const;
    static TodoTaskItemEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const TodoTaskItemEntity &, const TodoTaskItemEntity &) = default;
};

struct SpecItemEntity
{
    QString id;
    QString employeeId;
    QString title;
    QString content;
    QString status = QStringLiteral("pending");
    QString priority = QStringLiteral("medium");
    QString tags;
    int sortOrder = 0;
    int deleted = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    SpecItemEntity copyWith(int deletedFlag) const;
    base::Json toMap() const;
    static SpecItemEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const SpecItemEntity &, const SpecItemEntity &) = default;
};

// A row as the camelCase map its record reads (employee_id -> employeeId).
base::Json rowToCamelMap(const base::RowMap &row);

} // namespace agent
