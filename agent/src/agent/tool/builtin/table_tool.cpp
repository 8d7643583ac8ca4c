#include "agent/src/agent/tool/builtin/table_tool.h"

namespace agent {

TableTool::TableTool(ToolSpec spec) : _spec(std::move(spec)) {}

QCoro::Task<tool::ToolResult> TableTool::execute(base::Json arguments)
{
    if (!_spec.handler)
        co_return tool::ToolResult::error(QStringLiteral("工具 %1 暂不可用").arg(_spec.name));
    co_return co_await _spec.handler(std::move(arguments));
}

} // namespace agent
