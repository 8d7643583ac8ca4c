#pragma once

#include "agent/src/skill/skill.h"

#include "base/json_util.h"

namespace agent {

struct AiEmployeeSkillEntity;
class ConfigToolAdapter;

// A skill defined by a stored record of type "config": one prompt tool.
class ConfigSkill final : public Skill
{
public:
    // Throws FormatError when the config is not a JSON object, TypeError on a
    // value of the wrong kind.
    static std::shared_ptr<ConfigSkill> fromEntity(const AiEmployeeSkillEntity &entity);

    ConfigSkill(QString id, QString name, QString description, QString prompt, base::Json parameters,
                bool requiresPermission);
    ~ConfigSkill() override;

    QString id() const override { return _id; }
    QString name() const override { return _name; }
    QString description() const override { return _description; }
    SkillType type() const override { return SkillType::config; }
    QString className() const override { return QStringLiteral("ConfigSkill"); }
    QList<std::shared_ptr<AgentTool>> tools() const override;

    // Throws std::out_of_range for an id shorter than eight characters.
    QCoro::Task<void> initialize() override;
    QCoro::Task<void> dispose() override;

    const QString &prompt() const { return _prompt; }
    const base::Json &parameters() const { return _parameters; }
    bool requiresPermission() const { return _requiresPermission; }

private:
    QString _id;
    QString _name;
    QString _description;
    QString _prompt;
    base::Json _parameters;
    bool _requiresPermission;
    std::shared_ptr<ConfigToolAdapter> _tool;
};

} // namespace agent
