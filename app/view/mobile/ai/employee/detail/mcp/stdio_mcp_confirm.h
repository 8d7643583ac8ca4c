#pragma once

#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include <QString>

namespace tavrio {

// The question this device's user answers before a stdio MCP server that
// another device defined first runs here.
struct StdioMcpConfirm
{
    static inline const QString kTitle = QStringLiteral("允许运行 MCP 命令？");
    static inline const QString kConfirm = QStringLiteral("允许运行");

    // The text shown: the command line and the names of its variables, never their values.
    static QString textOf(const agent::StdioMcpApproval::Request &request);
    // Installs the question as the agent's confirmer, asked in the active window.
    static void install();
};

} // namespace tavrio
