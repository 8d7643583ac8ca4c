/*
 * Builds successful and failed tool results and converts them to JSON; errors carry no metadata.
 */
#include "agent/src/agent/tool/tool_result.h"

namespace agent::tool {

ToolResult ToolResult::success(QString content, std::optional<base::Json> metadata)
{
    return {std::move(content), false, std::move(metadata)};
}

ToolResult ToolResult::error(QString content)
{
    return {std::move(content), true, std::nullopt};
}

base::Json ToolResult::toMap() const
{
    base::Json map = base::Json::object();
    map["content"] = content.toStdString();
    map["isError"] = isError;
    // Without metadata the key is absent rather than null, so readers must test for it.
    if (metadata)
        map["metadata"] = *metadata;
    return map;
}

} // namespace agent::tool
