#include "app/service/ai/chat_functions.h"

#include "app/service/ai/agent_tool_permissions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/doc_functions.h"
#include "app/service/ai/fs_functions.h"
#include "app/service/ai/function_executor.h"
#include "app/service/ai/nav_functions.h"
#include "app/service/ai/note_functions.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/project_functions.h"
#include "app/service/ai/task_functions.h"
#include "app/service/ai/text_bound.h"

#include "agent/src/agent/tool/tool_answer_bound.h"

namespace tavrio {

namespace {

QList<ToolRegistration> &registry()
{
    static QList<ToolRegistration> tools;
    return tools;
}

const ToolRegistration *find(const QString &name)
{
    for (const ToolRegistration &tool : registry())
        if (tool.definition.name == name)
            return &tool;
    return nullptr;
}

QString unknown(const QString &name)
{
    return QStringLiteral("未知函数: ") + name;
}

} // namespace

void ChatFunctions::registerTool(ToolRegistration tool)
{
    for (ToolRegistration &existing : registry()) {
        if (existing.definition.name == tool.definition.name) {
            existing = std::move(tool);
            return;
        }
    }
    registry().append(std::move(tool));
}

void ChatFunctions::clearForTesting()
{
    registry().clear();
}

void ChatFunctions::install()
{
    PermissionService::instance();
    NoteFunctions::registerTools();
    TaskFunctions::registerTools();
    DocFunctions::registerTools();
    NavFunctions::registerTools();
    FsFunctions::registerTools();
    ProjectFunctions::registerTools();
    ChatServiceImpl::setDefaultToolRunner(std::make_shared<ChatFunctionRunner>());
}

QList<FunctionDefinition> ChatFunctions::_allDefinitions()
{
    QList<FunctionDefinition> all;
    for (int set = int(ToolSet::note); set <= int(ToolSet::project); ++set)
        for (const ToolRegistration &tool : registry())
            if (int(tool.set) == set)
                all.append(tool.definition);
    return all;
}

std::optional<ToolSet> ChatFunctions::_route(const QString &name)
{
    if (const ToolRegistration *tool = find(name))
        return tool->set;
    return std::nullopt;
}

std::optional<ToolPermission> ChatFunctions::permissionOf(const QString &name)
{
    if (const ToolRegistration *tool = find(name))
        return tool->permission;
    return agentToolPermission(name);
}

QCoro::Task<FunctionResult> ChatFunctions::executeFunction(QString name, base::Json arguments,
                                                           std::optional<QString> projectUuid,
                                                           std::optional<QString> sessionId, QString spaceId)
{
    try {
        const ToolRegistration *tool = find(name);
        if (!tool)
            co_return FunctionResult::failure(name, unknown(name));
        // The note and document writers take no more than an outside caller
        // may hand the MCP server; refused before the user is asked anything.
        if (tool->set == ToolSet::note || tool->set == ToolSet::doc)
            if (const auto refusal = TextBound::refusalFor(arguments))
                co_return FunctionResult::failure(name, *refusal);
        // A copy: the registry may change while the call waits for the user.
        ToolHandler handler = tool->handler;
        const ToolCallContext context{spaceId, projectUuid, sessionId};
        // Whatever a tool found, the model and the chat store get one bounded answer.
        if (tool->set == ToolSet::nav)
            co_return FunctionResult::bounded(co_await handler(arguments, context), agent::kToolAnswerMaxChars);
        co_return FunctionResult::bounded(co_await FunctionExecutor::executeWithPermission(
                                              arguments,
                                              [handler, arguments, context]() -> QCoro::Task<FunctionResult> {
                                                  co_return co_await handler(arguments, context);
                                              },
                                              name, projectUuid, sessionId.value_or(QString())),
                                          agent::kToolAnswerMaxChars);
    } catch (const std::exception &e) {
        co_return FunctionResult::failure(name, QStringLiteral("执行函数失败: ") + QString::fromUtf8(e.what()));
    }
}

QList<FunctionCallDefinition> ChatFunctionRunner::definitions() const
{
    QList<FunctionCallDefinition> list;
    for (const FunctionDefinition &d : ChatFunctions::_allDefinitions())
        list.append({d.name, d.description, d.parameters});
    return list;
}

QCoro::Task<ChatToolResult> ChatFunctionRunner::executeFunction(QString name, base::Json arguments,
                                                                std::optional<QString> projectUuid,
                                                                std::optional<QString> sessionId, QString spaceId)
{
    const FunctionResult result = co_await ChatFunctions::executeFunction(
        std::move(name), std::move(arguments), std::move(projectUuid), std::move(sessionId), std::move(spaceId));
    co_return ChatToolResult{result.isSuccess, result.data, result.error};
}

} // namespace tavrio
