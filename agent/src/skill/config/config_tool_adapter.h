#pragma once

#include "agent/src/agent/tool/agent_tool.h"

namespace agent {

// The one tool of a configured skill: hands the model the skill's prompt with
// the call's arguments filled in, as instructions for its next step.
class ConfigToolAdapter final : public AgentTool
{
public:
    ConfigToolAdapter(QString name, QString skillName, QString description, QString prompt, base::Json parameters,
                      bool requiresPermission);

    QString name() const override { return _name; }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return _requiresPermission; }
    QString permissionType() const override { return QStringLiteral("config_skill"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    const QString &prompt() const { return _prompt; }
    const base::Json &parameters() const { return _parameters; }

private:
    QString _name;
    QString _skillName;
    QString _description;
    QString _prompt;
    base::Json _parameters;
    bool _requiresPermission;
};

} // namespace agent
