#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "base/error.h"

#include <QPointer>

#include <memory>

namespace agent {

class CancellationToken;

class ToolCancelledException final : public base::Error
{
public:
    ToolCancelledException() : base::Error(QStringLiteral("Tool execution cancelled")) {}
};

// Races one tool run against the turn's token; a cancelled run's late result is dropped.
class CancellableToolExecutor final
{
public:
    CancellableToolExecutor(std::shared_ptr<AgentTool> tool, CancellationToken *cancellationToken);
    // Fails with ToolCancelledException when the token fires first.
    QCoro::Task<tool::ToolResult> execute(base::Json arguments);

private:
    std::shared_ptr<AgentTool> _tool;
    QPointer<CancellationToken> _cancellationToken;
};

} // namespace agent
