#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent::tool {

// The outcome of one tool execution, as the model and the UI see it.
struct ToolResult
{
    QString content;
    bool isError = false;
    std::optional<base::Json> metadata; // an object

    static ToolResult success(QString content, std::optional<base::Json> metadata = std::nullopt);
    static ToolResult error(QString content);
    base::Json toMap() const;
};

} // namespace agent::tool
