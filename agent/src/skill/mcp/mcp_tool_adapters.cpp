#include "agent/src/skill/mcp/mcp_tool_adapters.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"

#include <QRegularExpression>

namespace agent {

namespace {

constexpr qsizetype kMaxResultChars = 8192;
// A server's list of tools, their schemas included: hundreds of tools fit.
constexpr qsizetype kMaxListChars = 64 * 1024;

const Logger &callLogger()
{
    static const Logger instance(QStringLiteral("McpToolCallAdapter"));
    return instance;
}

} // namespace

QString sanitizeMcpToolSegment(const QString &name)
{
    static const QRegularExpression outside(QStringLiteral("[^a-zA-Z0-9_-]+"));
    static const QRegularExpression underscores(QStringLiteral("_+"));
    QString segment = name.trimmed();
    segment.replace(outside, QStringLiteral("_"));
    segment.replace(underscores, QStringLiteral("_"));
    if (segment.startsWith(QLatin1Char('_')))
        segment.remove(0, 1);
    if (segment.endsWith(QLatin1Char('_')))
        segment.chop(1);
    if (segment.isEmpty())
        return QStringLiteral("server");
    return segment.left(40);
}

QString truncateMcpResultContent(const QString &content, const Logger &logger, const QString &toolName)
{
    if (content.size() <= kMaxResultChars)
        return content;
    logger.warn(QStringLiteral("MCP tool \"%1\" result truncated: %2 chars > %3 chars")
                    .arg(toolName)
                    .arg(content.size())
                    .arg(kMaxResultChars));
    return content.left(kMaxResultChars)
           + QStringLiteral("\n\n[MCP结果已截断: 原始%1字符，仅返回前%2字符]").arg(content.size()).arg(kMaxResultChars);
}

McpToolListAdapter::McpToolListAdapter(QString serverName, LoadTools loadTools)
    : _serverName(std::move(serverName)), _loadTools(std::move(loadTools))
{
}

QString McpToolListAdapter::name() const
{
    return QStringLiteral("mcp_") + sanitizeMcpToolSegment(_serverName) + QStringLiteral("_list_tools");
}

QString McpToolListAdapter::description() const
{
    return QStringLiteral("List tools exposed by MCP server \"%1\". The server is connected lazily on first use.")
        .arg(_serverName);
}

base::Json McpToolListAdapter::inputJsonSchema() const
{
    return base::Json{{"type", "object"}, {"properties", base::Json::object()}};
}

QCoro::Task<tool::ToolResult> McpToolListAdapter::execute(base::Json)
{
    QString error;
    try {
        const auto tools = co_await _loadTools();
        base::Json list = base::Json::array();
        for (const auto &t : tools)
            list.push_back({{"name", base::toStd(t.name)},
                            {"description", base::toStd(t.description)},
                            {"inputSchema", t.inputSchema}});
        const base::Json result{{"server", base::toStd(_serverName)}, {"tools", std::move(list)}};
        const QString text = base::jsonToString(result);
        if (text.size() <= kMaxListChars)
            co_return tool::ToolResult::success(text);
        co_return tool::ToolResult::success(text.left(kMaxListChars)
                                            + QStringLiteral("\n\n[MCP工具列表已截断: 原始%1字符，仅返回前%2字符]")
                                                  .arg(text.size())
                                                  .arg(kMaxListChars));
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
    }
    co_return tool::ToolResult::error(QStringLiteral("MCP tool discovery failed: ") + error);
}

McpToolCallAdapter::McpToolCallAdapter(QString serverName, CallRemote callRemote)
    : _serverName(std::move(serverName)), _callRemote(std::move(callRemote))
{
}

QString McpToolCallAdapter::name() const
{
    return QStringLiteral("mcp_") + sanitizeMcpToolSegment(_serverName) + QStringLiteral("_call_tool");
}

QString McpToolCallAdapter::description() const
{
    return QStringLiteral("Call a tool on MCP server \"%1\". Use mcp_%2_list_tools first to discover available tool "
                          "names and schemas, then pass the original MCP tool name.")
        .arg(_serverName, sanitizeMcpToolSegment(_serverName));
}

base::Json McpToolCallAdapter::inputJsonSchema() const
{
    return base::Json{
        {"type", "object"},
        {"properties",
         {{"toolName", {{"type", "string"}, {"description", "Original MCP tool name from the server."}}},
          {"arguments", {{"type", "object"}, {"description", "Arguments for the MCP tool."}}}}},
        {"required", base::Json::array({"toolName"})}};
}

QCoro::Task<tool::ToolResult> McpToolCallAdapter::execute(base::Json arguments)
{
    const auto nameIt = arguments.find("toolName");
    if (nameIt != arguments.end() && !nameIt->is_null() && !nameIt->is_string())
        throw TypeError(QStringLiteral("toolName 必须是文本"));
    const QString toolName = nameIt != arguments.end() && nameIt->is_string()
                                 ? base::fromStd(nameIt->get<std::string>())
                                 : QString();
    if (toolName.trimmed().isEmpty())
        co_return tool::ToolResult::error(QStringLiteral("Missing MCP toolName"));
    base::Json callArguments = base::Json::object();
    if (const auto it = arguments.find("arguments"); it != arguments.end() && !it->is_null()) {
        if (!it->is_object())
            co_return tool::ToolResult::error(QStringLiteral("MCP tool arguments must be an object"));
        callArguments = *it;
    }
    QString error;
    try {
        const McpToolCallResult result = co_await _callRemote(toolName, std::move(callArguments));
        const QString content = truncateMcpResultContent(result.content, callLogger(), toolName);
        co_return result.isError ? tool::ToolResult::error(content) : tool::ToolResult::success(content);
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
    }
    callLogger().error(QStringLiteral("Lazy MCP tool execution failed"), error);
    co_return tool::ToolResult::error(QStringLiteral("MCP tool execution failed: ") + error);
}

} // namespace agent
