#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <memory>

namespace agent {

class ChildProcess;
class FirstEvent;

// Runs one short shell command and reports its exit code and output.
class CommandExecuteTool final : public AgentTool
{
public:
    CommandExecuteTool();
    ~CommandExecuteTool() override;

    QString name() const override { return QStringLiteral("command_execute"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("command_execute"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("command"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    // Kills the running command with everything it started.
    void cancel() override;

private:
    std::shared_ptr<ChildProcess> _process;
    std::shared_ptr<FirstEvent> _cancelCompleter;
};

} // namespace agent
