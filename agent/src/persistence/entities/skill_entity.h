#pragma once

#include "agent/src/persistence/entities/map_read.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// A skill attached to one employee. Times in ms.
struct AiEmployeeSkillEntity
{
    QString uuid;
    QString employeeId;
    QString deviceId;
    QString name;
    std::optional<QString> description;
    QString skillType = QStringLiteral("mcp");
    std::optional<QString> config;
    std::optional<QString> globalSkillId;
    std::optional<QString> originName;
    int enabled = 1;
    int sortOrder = 0;
    int deleted = 0;
    std::optional<qint64> deleteTime;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    struct Changes
    {
        std::optional<QString> name, description, config;
        std::optional<int> enabled, deleted;
        Clearable<qint64> deleteTime;
        std::optional<qint64> createTime, updateTime;
    };
    AiEmployeeSkillEntity copyWith(const Changes &c) const;
    base::Json toMap() const;
    static AiEmployeeSkillEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const AiEmployeeSkillEntity &, const AiEmployeeSkillEntity &) = default;
};

// A skill of the device-wide library.
struct GlobalSkillEntity
{
    QString uuid;
    QString name;
    std::optional<QString> description;
    QString skillType = QStringLiteral("config");
    std::optional<QString> config;
    int enabled = 1;
    int sortOrder = 0;
    int deleted = 0;
    std::optional<qint64> deleteTime;
    qint64 createTime = 0;
    qint64 updateTime = 0;

    using Changes = AiEmployeeSkillEntity::Changes;
    GlobalSkillEntity copyWith(const Changes &c) const;
    base::Json toMap() const;
    static GlobalSkillEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const GlobalSkillEntity &, const GlobalSkillEntity &) = default;
};

} // namespace agent
