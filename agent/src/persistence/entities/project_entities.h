#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// The audit columns the four project tables end with. Times in ms.
struct ProjectAudit
{
    int deleted = 0;
    std::optional<QString> deleteBy;
    std::optional<qint64> deleteTime;
    std::optional<QString> createBy;
    qint64 createTime = 0;
    std::optional<QString> updateBy;
    qint64 updateTime = 0;

    void writeTo(base::Json &map) const;
    // Times are integer ms; anything else reads as absent, and absent create
    // and update times as now.
    static ProjectAudit readFrom(const base::Json &map);
    friend bool operator==(const ProjectAudit &, const ProjectAudit &) = default;
};

struct ProjectEntity
{
    QString uuid;
    std::optional<qint64> userId;
    std::optional<QString> spaceId;
    QString title;
    std::optional<QString> description;
    std::optional<QString> workPath;
    std::optional<QString> gitUrl;
    ProjectAudit audit;

    base::Json toMap() const;
    static ProjectEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const ProjectEntity &, const ProjectEntity &) = default;
};

struct ProjectModuleEntity
{
    QString uuid;
    QString projectUuid;
    QString title;
    std::optional<QString> description;
    std::optional<QString> noteUuid;
    int sortOrder = 0;
    ProjectAudit audit;

    base::Json toMap() const;
    static ProjectModuleEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const ProjectModuleEntity &, const ProjectModuleEntity &) = default;
};

struct ProjectSkillEntity
{
    QString uuid;
    QString projectUuid;
    QString title;
    std::optional<QString> description;
    QString skillType = QStringLiteral("mcp");
    std::optional<QString> noteUuid;
    std::optional<QString> documentUuid;
    std::optional<QString> mcpConfig;
    std::optional<QString> fileConfig;
    int sortOrder = 0;
    ProjectAudit audit;

    base::Json toMap() const;
    static ProjectSkillEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const ProjectSkillEntity &, const ProjectSkillEntity &) = default;
};

struct ProjectIssueEntity
{
    QString uuid;
    QString projectUuid;
    QString title;
    std::optional<QString> description;
    QString status = QStringLiteral("open");
    QString priority = QStringLiteral("medium");
    std::optional<QString> assignee;
    std::optional<qint64> closeTime;
    ProjectAudit audit;

    base::Json toMap() const;
    static ProjectIssueEntity fromMap(const base::Json &map);
    QString toString() const;
    friend bool operator==(const ProjectIssueEntity &, const ProjectIssueEntity &) = default;
};

} // namespace agent
