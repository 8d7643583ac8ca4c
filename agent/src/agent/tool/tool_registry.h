#pragma once

#include "agent/src/agent/client/llm_provider.h"
#include "agent/src/agent/tool/agent_tool.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace agent {

// The tools of one agent, in registration order.
class ToolRegistry final
{
public:
    // Throws std::invalid_argument when the name is already registered.
    void registerTool(std::shared_ptr<AgentTool> tool);
    void registerTools(const QList<std::shared_ptr<AgentTool>> &tools);
    std::shared_ptr<AgentTool> getTool(const QString &name) const;
    bool contains(const QString &name) const;
    bool isEmpty() const { return _tools.empty(); }
    int length() const { return static_cast<int>(_tools.size()); }
    QList<std::shared_ptr<AgentTool>> tools() const;
    QStringList toolNames() const;
    base::Json toMapList() const;
    QList<LlmToolDefinition> getLlmTools(LLMProvider provider) const;

    // Puts `tool` in the place of the entry with its name, or appends it.
    void replaceTool(std::shared_ptr<AgentTool> tool);
    // Removes the entry with this name; false when there was none.
    bool unregisterTool(const QString &name);

    static LlmToolDefinition _sanitizeToolForAnthropic(const LlmToolDefinition &definition);

private:
    std::vector<std::shared_ptr<AgentTool>> _tools;
};

} // namespace agent
