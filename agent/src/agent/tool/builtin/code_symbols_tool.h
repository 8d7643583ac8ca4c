#pragma once

#include "agent/src/agent/tool/builtin/table_tool.h"

namespace agent {

// The outline of one source file's symbols for the model.
struct CodeSymbolsTool
{
    static QString description();
    static base::Json inputJsonSchema();
    // Reads and parses off the calling thread; failures are error results.
    static QCoro::Task<tool::ToolResult> execute(base::Json arguments);
    // The text answer for a file already read; used by execute.
    static tool::ToolResult outline(const QString &path, const QString &text, const QString &symbolType,
                                    const std::optional<QString> &namePattern);
};

} // namespace agent
