/*
 * Recognises an agent call that goes through an MCP server's wrapper function and reads from it
 * the server, its tool and the tool's arguments, which can then be listed as pairs of key and
 * text.
 */
#include "app/widgets/ai/permission/mcp_call_info.h"

#include <QRegularExpression>

namespace tavrio {

std::optional<QString> McpCallInfo::serverOf(const QString &wrapperName)
{
    // Greedy with at least one character between the fixed parts: "mcp_files_call_tool" gives
    // "files", while "mcp__call_tool" gives none.
    static const QRegularExpression wrapper(QStringLiteral("^mcp_(.+)_call_tool$"));
    const QRegularExpressionMatch m = wrapper.match(wrapperName);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1);
}

std::optional<McpCallInfo> McpCallInfo::of(const QString &functionName, const base::Json &args)
{
    const std::optional<QString> server = serverOf(functionName);
    const std::optional<QString> tool = base::stringMember(args, "toolName");
    if (!server || !tool || tool->trimmed().isEmpty())
        return std::nullopt;
    McpCallInfo info;
    info.server = *server;
    info.toolName = tool->trimmed();
    // Arguments that are missing or not an object leave the empty object in place.
    if (const auto it = args.find("arguments"); it != args.end() && it->is_object())
        info.arguments = *it;
    return info;
}

QList<QPair<QString, QString>> McpCallInfo::argumentTexts() const
{
    QList<QPair<QString, QString>> out;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        const QString value = it->is_string() ? base::fromStd(it->get<std::string>()) : base::jsonToString(*it);
        out.append({base::fromStd(it.key()), value});
    }
    return out;
}

} // namespace tavrio
