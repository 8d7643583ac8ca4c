#pragma once

#include "agent/src/skill/folder/folder_skill_config.h"
#include "agent/src/skill/skill.h"
#include "agent/src/skill/skill_context.h"

#include "base/error.h"
#include "base/file_system_error.h"

#include <optional>

namespace agent {

class FolderToolAdapter;

// A skill read from a folder with "SKILL.md" or "skill.yaml".
class FolderSkill final : public Skill
{
public:
    FolderSkill(QString folderPath, QString id, std::optional<QString> nameOverride,
                std::optional<SkillContext> context);
    ~FolderSkill() override;

    QString id() const override { return _id; }
    QString name() const override;
    QString description() const override;
    SkillType type() const override { return SkillType::folder; }
    QString className() const override { return QStringLiteral("FolderSkill"); }
    QList<std::shared_ptr<AgentTool>> tools() const override;

    QCoro::Task<void> initialize() override;
    QCoro::Task<void> dispose() override;

    const QString &folderPath() const { return _folderPath; }
    const std::optional<FolderSkillConfig> &config() const { return _config; }

private:
    QString _folderPath;
    QString _id;
    std::optional<QString> _nameOverride;
    std::optional<SkillContext> _context;
    std::optional<FolderSkillConfig> _config;
    QList<std::shared_ptr<FolderToolAdapter>> _tools;
};

using base::FileSystemError;

} // namespace agent
