#include "agent/src/agent/tool/builtin/end_tool.h"

#include "agent/src/persistence/entities/map_read.h"

namespace agent {

QString EndTool::description() const
{
    return QStringLiteral(
        "结束当前对话循环，并返回结果。\n"
        "\n"
        "在以下情况调用此工具：\n"
        "- 任务已完成，无需进一步操作。\n"
        "- 如果已有执行结果，通过content输出。\n"
        "\n");
}

base::Json EndTool::inputJsonSchema() const
{
    base::Json properties = base::Json::object();
    properties["reason"] = {{"type", "string"}, {"description", "可选的结束原因说明（例如：\"任务完成\"、\"用户问题已回答\"）"}};
    properties["content"] = {{"type", "string"}, {"description", "任务结果，例如方案，任务书，规格书，计划书，用户问题的答案等等"}};
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", base::Json::array()}};
}

QCoro::Task<tool::ToolResult> EndTool::execute(base::Json arguments)
{
    const QString content = map_read::optText(arguments, "content").value_or(QString());
    const auto reason = map_read::optText(arguments, "reason");
    if (content.isEmpty())
        co_return tool::ToolResult::success(QStringLiteral("对话已结束: ") + reason.value_or(QString()));
    co_return tool::ToolResult::success(content);
}

} // namespace agent
