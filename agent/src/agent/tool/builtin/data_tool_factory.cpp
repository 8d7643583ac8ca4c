#include "agent/src/agent/tool/builtin/data_tool_factory.h"

#include "agent/src/agent/tool/builtin/confirm_tool.h"
#include "agent/src/agent/tool/builtin/end_tool.h"
#include "agent/src/agent/tool/builtin/project_list_tool.h"
#include "agent/src/agent/tool/builtin/query_conversation_history_tool.h"
#include "agent/src/agent/tool/builtin/schedule_task_tool.h"
#include "agent/src/agent/tool/builtin/send_file_message_tool.h"
#include "agent/src/agent/tool/builtin/spawn_sub_agent_tool.h"
#include "agent/src/agent/tool/builtin/spec_manage_tool.h"
#include "agent/src/agent/tool/builtin/todo_manage_tool.h"
#include "agent/src/agent/tool/builtin/web_fetch_tool.h"
#include "agent/src/agent/tool/builtin/web_search_tool.h"

#include <QHash>

#include <functional>

namespace agent {

std::shared_ptr<AgentTool> makeDataTool(const QString &name)
{
    using Maker = std::function<std::shared_ptr<AgentTool>()>;
    static const QHash<QString, Maker> makers{
        {QStringLiteral("end"), [] { return std::make_shared<EndTool>(); }},
        {QStringLiteral("confirm"), [] { return std::make_shared<ConfirmTool>(); }},
        {QStringLiteral("todo_manage"), [] { return std::make_shared<TodoManageTool>(); }},
        {QStringLiteral("spec_manage"), [] { return std::make_shared<SpecManageTool>(); }},
        {QStringLiteral("schedule_task"), [] { return std::make_shared<ScheduleTaskTool>(); }},
        {QStringLiteral("project_list"), [] { return std::make_shared<ProjectListTool>(); }},
        {QStringLiteral("query_conversation_history"), [] { return std::make_shared<QueryConversationHistoryTool>(); }},
        {QStringLiteral("send_file_message"), [] { return std::make_shared<SendFileMessageTool>(); }},
        {QStringLiteral("web_fetch"), [] { return std::make_shared<WebFetchTool>(); }},
        {QStringLiteral("web_search_prime"), [] { return std::make_shared<WebSearchTool>(); }},
        {QStringLiteral("spawn_sub_agent"), [] { return std::make_shared<SpawnSubAgentTool>(); }},
    };
    const auto it = makers.find(name);
    return it == makers.end() ? nullptr : (*it)();
}

} // namespace agent
