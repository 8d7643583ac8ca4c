#include "app/widgets/ai/chat_message_bubble/function_call_display_text.h"

#include "app/widgets/ai/function_result_renderers/function_result_renderer_factory.h"

#include <QHash>

#include <functional>

namespace tavrio {

namespace {

using Args = base::Json;

// A present, non-null argument as text; numbers and other values in their JSON form.
std::optional<QString> arg(const Args &args, const char *key)
{
    const auto it = args.find(key);
    if (it == args.end() || it->is_null())
        return std::nullopt;
    return it->is_string() ? base::fromStd(it->get<std::string>()) : base::jsonToString(*it);
}

QString appendMode(const Args &args)
{
    const auto it = args.find("append");
    return it != args.end() && it->is_boolean() && it->get<bool>() ? QStringLiteral("追加") : QStringLiteral("替换");
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

using Describe = std::function<std::optional<QString>(const Args &)>;

// One argument after a fixed lead.
Describe single(const char *lead, const char *key)
{
    return [lead, key](const Args &args) -> std::optional<QString> {
        auto value = arg(args, key);
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(lead) + *value;
    };
}

Describe singleQuoted(const char *lead, const char *key)
{
    return [lead, key](const Args &args) -> std::optional<QString> {
        auto value = arg(args, key);
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(lead) + quoted(*value);
    };
}

// The long form when both are there, else the short one on the first argument alone.
Describe pair(const char *lead, const char *first, const char *middle, const char *second, const char *tail)
{
    return [=](const Args &args) -> std::optional<QString> {
        auto a = arg(args, first);
        if (!a)
            return std::nullopt;
        if (auto b = arg(args, second))
            return QString::fromUtf8(lead) + *a + QString::fromUtf8(middle) + *b + QString::fromUtf8(tail);
        return QString::fromUtf8(lead) + *a;
    };
}

Describe withAppend(const char *lead, const char *key)
{
    return [lead, key](const Args &args) -> std::optional<QString> {
        auto value = arg(args, key);
        if (!value)
            return std::nullopt;
        return QString::fromUtf8(lead) + *value + QStringLiteral(" (") + appendMode(args) + QLatin1Char(')');
    };
}

const QHash<QString, Describe> &describers()
{
    static const QHash<QString, Describe> table{
        {QStringLiteral("read_file"), single("读取: ", "path")},
        {QStringLiteral("write_file"), single("写入: ", "path")},
        {QStringLiteral("list_files"), pair("列出: ", "path", " (匹配: ", "pattern", ")")},
        {QStringLiteral("grep"),
         [](const Args &args) -> std::optional<QString> {
             auto pattern = arg(args, "pattern");
             if (!pattern)
                 return std::nullopt;
             if (auto path = arg(args, "path"))
                 return QStringLiteral("搜索内容 ") + quoted(*pattern) + QStringLiteral(" 在 ") + *path;
             return QStringLiteral("关键字: ") + *pattern;
         }},
        {QStringLiteral("bash"), single("执行: ", "command")},
        {QStringLiteral("create_note"), single("创建笔记: ", "title")},
        {QStringLiteral("update_note"), withAppend("更新笔记 ", "noteId")},
        {QStringLiteral("search_notes"), singleQuoted("搜索笔记: 关键字 ", "keyword")},
        {QStringLiteral("delete_note"), single("删除笔记: ", "noteId")},
        {QStringLiteral("create_task"), single("创建任务: ", "title")},
        {QStringLiteral("update_task"), single("更新任务: ", "taskId")},
        {QStringLiteral("search_tasks"), singleQuoted("搜索任务: ", "keyword")},
        {QStringLiteral("delete_task"), single("删除任务: ", "taskId")},
        {QStringLiteral("create_task_item"), pair("创建任务项: ", "title", " (任务: ", "taskId", ")")},
        {QStringLiteral("update_task_item"), single("更新任务项: ", "taskItemId")},
        {QStringLiteral("search_task_items"),
         [](const Args &args) -> std::optional<QString> {
             auto keyword = arg(args, "keyword");
             if (!keyword)
                 return std::nullopt;
             if (auto task = arg(args, "taskId"))
                 return QStringLiteral("搜索任务项 (关键字: ") + quoted(*keyword) + QStringLiteral(", 任务: ") + *task
                        + QLatin1Char(')');
             return QStringLiteral("搜索任务项: 关键字 ") + quoted(*keyword);
         }},
        {QStringLiteral("delete_task_item"), single("删除任务项: ", "taskItemId")},
        {QStringLiteral("create_doc_repository"), single("创建文档仓库: ", "title")},
        {QStringLiteral("create_doc_group"), pair("创建分组: ", "title", " (仓库: ", "repositoryId", ")")},
        {QStringLiteral("create_doc_node"), pair("创建文档: ", "title", " (分组: ", "groupId", ")")},
        {QStringLiteral("search_docs"), singleQuoted("搜索文档: 关键字 ", "keyword")},
        {QStringLiteral("navigate_to"), single("导航到: ", "page")},
        {QStringLiteral("open_note"), single("打开笔记: ", "noteId")},
        {QStringLiteral("open_task"), single("打开任务: ", "taskId")},
        {QStringLiteral("get_doc_node_content"), single("获取文档内容: ", "nodeId")},
        {QStringLiteral("set_doc_node_content"), withAppend("更新文档内容: ", "nodeId")},
    };
    return table;
}

} // namespace

std::optional<base::Json> FunctionCallDisplayText::parseFunctionArguments(const ChatMessage &message)
{
    if (!message.functionArguments)
        return std::nullopt;
    auto value = base::tryParseJson(*message.functionArguments);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

std::optional<QString> FunctionCallDisplayText::getFunctionCallDisplayText(const ChatMessage &message)
{
    if (!message.functionName)
        return std::nullopt;
    const auto args = parseFunctionArguments(message);
    if (!args)
        return std::nullopt;
    if (const auto it = describers().constFind(*message.functionName); it != describers().constEnd())
        return (*it)(*args);
    if (args->empty())
        return std::nullopt;
    const base::Json &first = args->begin().value();
    if (!first.is_string())
        return std::nullopt;
    const QString text = base::fromStd(first.get<std::string>());
    if (text.isEmpty())
        return std::nullopt;
    return text.size() > kFirstValueLimit ? text.left(kFirstValueLimit) + QStringLiteral("...") : text;
}

QString FunctionCallDisplayText::headline(const ChatMessage &message)
{
    return QStringLiteral("正在")
           + FunctionResultRendererFactory::getFunctionChineseName(
               message.functionName.value_or(QStringLiteral("未知")))
           + QStringLiteral("...");
}

} // namespace tavrio
