#pragma once

#include "agent/src/agent/tool/agent_tool.h"

namespace agent {

// Ends the tool-calling loop; the loop recognises it by name and shows its text.
class EndTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("end"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
};

} // namespace agent
