#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/skill/mcp/mcp_types.h"

#include <QList>

#include <functional>

namespace agent {

// A server name reduced to letters, digits, "_" and "-", at most 40 long.
QString sanitizeMcpToolSegment(const QString &name);

class Logger;
// Cuts call results beyond 8192 characters, with a marker saying so.
QString truncateMcpResultContent(const QString &content, const Logger &logger, const QString &toolName);

class McpToolListAdapter final : public AgentTool
{
public:
    using LoadTools = std::function<QCoro::Task<QList<McpToolDefinition>>()>;

    McpToolListAdapter(QString serverName, LoadTools loadTools);

    QString name() const override;
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

private:
    QString _serverName;
    LoadTools _loadTools;
};

class McpToolCallAdapter final : public AgentTool
{
public:
    using CallRemote = std::function<QCoro::Task<McpToolCallResult>(QString toolName, base::Json arguments)>;

    McpToolCallAdapter(QString serverName, CallRemote callRemote);

    QString name() const override;
    QString description() const override;
    base::Json inputJsonSchema() const override;
    // Reaching into another program with arbitrary arguments: the user decides,
    // per remote tool through the "toolName" argument.
    bool requiresPermission() const override { return true; }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("toolName"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

private:
    QString _serverName;
    CallRemote _callRemote;
};

} // namespace agent
