#pragma once

#include "base/json_util.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// The server's own tool behind an agent's MCP call wrapper
// ("mcp_<server>_call_tool" with "toolName" and "arguments"): a permission
// for the wrapper lets that tool run, so the card names it.
struct McpCallInfo
{
    QString server;
    QString toolName;
    base::Json arguments = base::Json::object();

    // The wrapper's server part, when the permission type or function is one.
    static std::optional<QString> serverOf(const QString &wrapperName);
    static std::optional<McpCallInfo> of(const QString &functionName, const base::Json &args);

    // One "key: value" text per argument in the call's order, the value as
    // compact JSON (texts without quotes).
    QList<QPair<QString, QString>> argumentTexts() const;
};

} // namespace tavrio
