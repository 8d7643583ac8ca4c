#pragma once

#include "agent/src/agent/tool/agent_tool.h"

namespace agent {

// Finds lines by regular expression, or entries by name wildcard.
class ContentSearchTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("content_search"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    QStringList readPaths(const base::Json &arguments) const override { return textArguments(arguments, {"path"}); }

    // "^…$" with * and ? as wildcards and everything else literal.
    static QString _globToRegex(const QString &glob);
};

} // namespace agent
