#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/entity/agent_confirm_request.h"

#include <functional>

namespace agent {

// Puts a question with options to the user and waits, without a time limit, for the choice.
class ConfirmTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("confirm"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // Set by the agent: shows the request and gives the selected key (or fails).
    std::function<QCoro::Task<QString>(AgentConfirmRequest request)> onConfirmRequest;
};

} // namespace agent
