#pragma once

#include <QString>

#include <optional>

namespace tavrio {

// The Chinese label and one-line result summary of each tool, looked up under
// every spelling a tool arrives with: the agent's snake_case names, the MCP
// form "mcp__tavrio__<name>" and the coding-agent names (Bash, Grep, ...).
class ToolCallLabels final
{
public:
    static constexpr int kTitleLimit = 20;
    static constexpr int kCommandLineLimit = 30;

    // The tool's label, or the name itself when it has none.
    static QString chineseName(const QString &toolName);
    static QString resultSummary(const QString &toolName, const QString &resultText);

    static std::optional<QString> extractTitle(const QString &text, const std::optional<QString> &prefix);
    static std::optional<QString> extractCount(const QString &text, const std::optional<QString> &itemName);
    static QString extractCommandOutput(const QString &text);
};

} // namespace tavrio
