#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace agent {

class SubAgentExecutor;

// Hands a self-contained task to a sub-agent with a subset of the agent's tools.
class SpawnSubAgentTool final : public AgentTool
{
public:
    static const QStringList kExcludedTools;
    static const QStringList kDefaultTools;

    QString name() const override { return QStringLiteral("spawn_sub_agent"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    // The sub-agent stops with the parent's call.
    void cancel() override;

    std::shared_ptr<SubAgentExecutor> executor;
    std::function<QList<std::shared_ptr<AgentTool>>()> getAvailableTools;
    std::function<QCoro::Task<std::optional<QString>>(QString path)> readFileContent;
    std::optional<QString> employeeId;
};

} // namespace agent
