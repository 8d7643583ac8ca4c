/*
 * Runs a tool from its table row: the row's handler does the work, and its readPathKeys name the
 * arguments that hold paths.
 */
#include "agent/src/agent/tool/builtin/table_tool.h"

namespace agent {

TableTool::TableTool(ToolSpec spec) : _spec(std::move(spec)) {}

QCoro::Task<tool::ToolResult> TableTool::execute(base::Json arguments)
{
    co_return co_await _spec.handler(std::move(arguments));
}

QStringList TableTool::readPaths(const base::Json &arguments) const
{
    QStringList paths;
    for (const QString &key : _spec.readPathKeys) {
        // A key that gives no value or an empty one adds no path.
        if (const auto value = base::stringMember(arguments, key.toUtf8().constData()); value && !value->isEmpty())
            paths << *value;
    }
    return paths;
}

} // namespace agent
