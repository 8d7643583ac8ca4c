#include "app/service/ai/nav_functions.h"

#include "app/service/ai/chat_functions.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/tool_navigation.h"
#include "app/service/nav/navigation_helper.h"

#include <stdexcept>

namespace tavrio {

namespace {

FunctionResult fail(const char *name, const QString &error)
{
    return FunctionResult::failure(QString::fromLatin1(name), error);
}

// A value of `params`; one of another type fails inside the guarded section.
std::optional<QString> paramText(const base::Json &params, const char *key)
{
    if (!params.is_object() || !params.contains(key) || params[key].is_null())
        return std::nullopt;
    if (!params[key].is_string())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是文本");
    return base::fromStd(params[key].get<std::string>());
}

// The document route is looked up and pushed after the call has answered.
void startDocRoute(const QString &groupId, std::optional<QString> nodeId)
{
    NavigationHelper::navigateToDocGroup(ToolNavigation::currentContext(), groupId, std::move(nodeId));
}

QCoro::Task<FunctionResult> navigateTo(base::Json args, ToolCallContext)
{
    const auto page = textArg(args, "page");
    if (given(args, "params") && !args["params"].is_object())
        throw std::invalid_argument("参数 params 不是对象");
    const base::Json params = given(args, "params") ? args["params"] : base::Json::object();
    if (!page)
        co_return fail("navigate_to", QStringLiteral("请指定要导航的页面"));
    try {
        QObject *context = ToolNavigation::currentContext();
        if (*page == u"笔记") {
            NavigationHelper::navigateToNote(context);
        } else if (*page == u"任务") {
            NavigationHelper::navigateToTask(context);
        } else if (*page == u"文档") {
            NavigationHelper::navigateToDoc(context, false);
        } else if (*page == u"笔记详情") {
            const auto noteId = paramText(params, "noteId");
            if (!noteId)
                co_return fail("navigate_to", QStringLiteral("导航到笔记详情需要 noteId"));
            NavigationHelper::navigateToNoteDetail(context, *noteId);
        } else if (*page == u"任务详情") {
            const auto taskId = paramText(params, "taskId");
            if (!taskId)
                co_return fail("navigate_to", QStringLiteral("导航到任务详情需要 taskId"));
            NavigationHelper::navigateToTaskDetail(context, *taskId, false);
        } else if (*page == u"文档详情") {
            const auto groupId = paramText(params, "docGroupId");
            if (!groupId)
                co_return fail("navigate_to", QStringLiteral("导航到文档详情需要 docGroupId"));
            startDocRoute(*groupId, paramText(params, "docNodeId"));
        } else if (*page == u"设置") {
            NavigationHelper::navigateToSettings(context);
        } else {
            co_return fail("navigate_to", QStringLiteral("未知的页面: ") + *page);
        }
    } catch (const std::exception &e) {
        co_return fail("navigate_to", QStringLiteral("导航失败: ") + QString::fromUtf8(e.what()));
    }
    co_return FunctionResult::success(QStringLiteral("navigate_to"),
                                      {{"action", "navigated"},
                                       {"page", base::toStd(*page)},
                                       {"message", base::toStd(QStringLiteral("已导航到 ") + *page)}});
}

QCoro::Task<FunctionResult> openNote(base::Json args, ToolCallContext)
{
    const auto noteId = textArg(args, "noteId");
    if (!noteId || noteId->isEmpty())
        co_return fail("open_note", QStringLiteral("笔记ID不能为空"));
    try {
        NavigationHelper::navigateToNoteDetail(ToolNavigation::currentContext(), *noteId);
    } catch (const std::exception &e) {
        co_return fail("open_note", QStringLiteral("打开笔记失败: ") + QString::fromUtf8(e.what()));
    }
    co_return FunctionResult::success(QStringLiteral("open_note"),
                                      {{"noteId", base::toStd(*noteId)}, {"message", "已打开笔记"}});
}

QCoro::Task<FunctionResult> openTask(base::Json args, ToolCallContext)
{
    const auto taskId = textArg(args, "taskId");
    if (!taskId || taskId->isEmpty())
        co_return fail("open_task", QStringLiteral("任务ID不能为空"));
    try {
        NavigationHelper::navigateToTaskDetail(ToolNavigation::currentContext(), *taskId, false);
    } catch (const std::exception &e) {
        co_return fail("open_task", QStringLiteral("打开任务失败: ") + QString::fromUtf8(e.what()));
    }
    co_return FunctionResult::success(QStringLiteral("open_task"),
                                      {{"taskId", base::toStd(*taskId)}, {"message", "已打开任务"}});
}

QCoro::Task<FunctionResult> openDoc(base::Json args, ToolCallContext)
{
    const auto docId = textArg(args, "docId");
    if (!docId || docId->isEmpty())
        co_return fail("open_doc", QStringLiteral("文档ID不能为空"));
    QString groupId;
    try {
        groupId = textArg(args, "docGroupId").value_or(*docId);
        startDocRoute(groupId, *docId);
    } catch (const std::exception &e) {
        co_return fail("open_doc", QStringLiteral("打开文档失败: ") + QString::fromUtf8(e.what()));
    }
    co_return FunctionResult::success(QStringLiteral("open_doc"), {{"docId", base::toStd(*docId)},
                                                                    {"docGroupId", base::toStd(groupId)},
                                                                    {"message", "已打开文档"}});
}

} // namespace

void NavFunctions::registerTools()
{
    const auto add = [](const char *name, const char *description, base::Json parameters, ToolHandler handler) {
        ChatFunctions::registerTool({ToolSet::nav,
                                     {QString::fromLatin1(name), QString::fromUtf8(description), std::move(parameters)},
                                     std::nullopt, std::move(handler)});
    };
    base::Json page = property("string", "目标页面名称");
    page["enum"] = {"笔记", "任务", "文档", "设置", "笔记详情", "任务详情", "文档详情"};
    add("navigate_to", "导航到指定页面",
        functionSchema({{"page", std::move(page)},
                        {"params", property("object", "导航参数（如笔记ID、任务ID、文档ID、搜索关键词、标签等）")}},
                       {"page"}),
        navigateTo);
    add("open_note", "打开指定笔记", functionSchema({{"noteId", property("string", "笔记ID")}}, {"noteId"}), openNote);
    add("open_task", "打开指定任务", functionSchema({{"taskId", property("string", "任务ID")}}, {"taskId"}), openTask);
    add("open_doc", "打开指定文档",
        functionSchema({{"docId", property("string", "文档ID")},
                        {"docGroupId", property("string", "文档分组ID（可选）")},
                        {"docNodeId", property("string", "文档节点ID（可选）")}},
                       {"docId"}),
        openDoc);
}

} // namespace tavrio
