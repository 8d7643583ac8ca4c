#include "agent/src/agent/tool/builtin/confirm_tool.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/record_id.h"
#include "agent/src/persistence/state_error.h"

#include <QSet>

namespace agent {

using tool::ToolResult;

QString ConfirmTool::description() const
{
    return QStringLiteral(
        "向用户发送确认消息，等待用户选择后继续执行。\n"
        "\n"
        "当需要用户在多个选项中做出选择时使用此工具。\n"
        "支持自定义标题、描述和多个选项。\n"
        "\n"
        "使用场景：\n"
        "- 让用户选择执行方案\n"
        "- 确认重要操作\n"
        "- 在多个候选结果中让用户选择\n"
        "\n"
        "参数说明：\n"
        "- title: 确认标题（简短描述要确认的内容）\n"
        "- message: 详细说明信息\n"
        "- options: 选项列表，每个选项包含 key（标识符）和 label（显示文本）\n"
        "- defaultOption: 默认选项的 key（可选）");
}

base::Json ConfirmTool::inputJsonSchema() const
{
    base::Json item{{"type", "object"},
                    {"properties",
                     {{"key", {{"type", "string"}, {"description", "选项标识符（如 \"plan_a\", \"plan_b\"）"}}},
                      {"label", {{"type", "string"}, {"description", "选项显示文本（如 \"方案A：使用Docker部署\"）"}}},
                      {"description", {{"type", "string"}, {"description", "选项详细描述（可选）"}}}}},
                    {"required", base::Json::array({"key", "label"})}};
    base::Json properties = base::Json::object();
    properties["title"] = {{"type", "string"}, {"description", "确认标题（简短描述要确认的内容）"}};
    properties["message"] = {{"type", "string"}, {"description", "详细说明信息"}};
    properties["options"] = {{"type", "array"}, {"description", "选项列表（至少2个）"}, {"items", item}};
    properties["defaultOption"] = {{"type", "string"}, {"description", "默认选项的 key（可选）"}};
    return base::Json{{"type", "object"},
                      {"properties", properties},
                      {"required", base::Json::array({"title", "message", "options"})}};
}

QCoro::Task<ToolResult> ConfirmTool::execute(base::Json arguments)
{
    const QString title = map_read::optText(arguments, "title").value_or(QString());
    const QString message = map_read::optText(arguments, "message").value_or(QString());
    const auto defaultOption = map_read::optText(arguments, "defaultOption");
    base::Json rawOptions = base::Json::array();
    if (const auto it = arguments.find("options"); it != arguments.end() && !it->is_null()) {
        if (!it->is_array())
            throw TypeError(QStringLiteral("options: expected a list"));
        rawOptions = *it;
    }

    if (title.isEmpty())
        co_return ToolResult::error(QStringLiteral("title 不能为空"));
    if (rawOptions.size() < 2)
        co_return ToolResult::error(QStringLiteral("options 至少需要2个选项"));
    QList<ConfirmOption> options;
    try {
        for (const auto &raw : rawOptions)
            options << ConfirmOption::fromMap(raw);
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("options 格式错误: ") + RetryUtil::errorText(std::current_exception()));
    }
    QSet<QString> keys;
    for (const auto &option : options)
        keys.insert(option.key);
    if (keys.size() != options.size())
        co_return ToolResult::error(QStringLiteral("options 中的 key 不能重复"));
    if (defaultOption && !keys.contains(*defaultOption))
        co_return ToolResult::error(QStringLiteral("defaultOption \"") + *defaultOption + QStringLiteral("\" 不在 options 中"));
    if (!onConfirmRequest)
        co_return ToolResult::error(QStringLiteral("confirm 工具未初始化（回调未注入）"));

    AgentConfirmRequest request;
    // The random part keeps two questions of one millisecond apart in the agent's pending map.
    request.requestId = makeRecordId(QStringLiteral("confirm"));
    request.title = title;
    request.message = message;
    request.options = options;
    request.defaultOption = defaultOption;
    const QString requestId = request.requestId;

    QString answer;
    try {
        answer = co_await onConfirmRequest(std::move(request));
    } catch (...) {
        co_return ToolResult::error(QStringLiteral("等待用户确认时出错: ") + RetryUtil::errorText(std::current_exception()));
    }
    for (const auto &option : options) {
        if (option.key == answer) {
            co_return ToolResult::success(QStringLiteral("用户选择了: ") + option.label + QStringLiteral(" (key: ")
                                              + option.key + u')',
                                          base::Json{{"selectedOption", answer.toStdString()},
                                                     {"selectedLabel", option.label.toStdString()},
                                                     {"requestId", requestId.toStdString()}});
        }
    }
    co_return ToolResult::success(QStringLiteral("用户选择了未知选项: ") + answer,
                                  base::Json{{"selectedOption", answer.toStdString()}, {"requestId", requestId.toStdString()}});
}

} // namespace agent
