#include "agent/src/agent/tool/builtin/builtin_tools.h"

#include "agent/src/agent/tool/builtin/code_symbols_tool.h"
#include "agent/src/agent/tool/builtin/data_tool_factory.h"
#include "agent/src/agent/tool/builtin/system_tools.h"
#include "agent/src/agent/tool/builtin/table_tool.h"

namespace agent {
namespace {

struct Row
{
    const char *name;
    const char *description;
    bool requiresPermission;
    const char *permissionType;
    const char *permissionArgKey; // nullptr = none
};

constexpr Row kRows[] = {
    {"end", "End the current turn and give the final summary to the user.", false, "end", nullptr},
    {"confirm", "Ask the user to choose one of several options.", false, "confirm", nullptr},
    {"file_read", "Read a text file.", true, "file_read", "path"},
    {"file_write", "Write a text file.", true, "file_write", "path"},
    {"file_list", "List the entries of a folder.", false, "file_list", nullptr},
    {"content_search", "Search file contents.", false, "content_search", nullptr},
    {"command_execute", "Run a shell command.", true, "command_execute", "command"},
    {"bg_command", "Run and watch a background command.", true, "command_execute", "command"},
    {"git_operations", "Run a git operation.", true, "git_operations", "action"},
    {"file_info", "Show facts about a file or folder.", false, "file_info", nullptr},
    {"file_copy", "Copy a file.", true, "file_write", "destination"},
    {"file_delete", "Delete a file or folder.", true, "file_delete", "path"},
    {"directory_create", "Create a folder.", true, "directory_create", "path"},
    {"schedule_task", "Manage scheduled tasks.", false, "schedule_task", nullptr},
    {"spawn_sub_agent", "Hand a task to a sub-agent.", false, "spawn_sub_agent", nullptr},
    {"web_fetch", "Fetch a public web page.", false, "web_fetch", nullptr},
    {"web_search_prime", "Search the web.", false, "web_search_prime", nullptr},
    {"env_info", "Describe the runtime environment.", false, "env_info", nullptr},
    {"file_patch", "Patch a text file.", true, "file_patch", "path"},
    {"code_symbols", "List the symbols of source files.", false, "code_symbols", nullptr},
    {"todo_manage", "Manage the todo topics and items.", false, "todo_manage", nullptr},
    {"spec_manage", "Manage specs.", false, "spec_manage", nullptr},
    {"project_list", "List and search projects.", false, "project_list", nullptr},
    {"send_file_message", "Send a file to the chat.", true, "file_read", "path"},
    {"query_conversation_history", "Query the stored conversation.", false, "query_conversation_history", nullptr},
};

base::Json schemaFor(const Row &row)
{
    base::Json properties = base::Json::object();
    base::Json required = base::Json::array();
    if (row.permissionArgKey) {
        properties[row.permissionArgKey] = base::Json{{"type", "string"}, {"description", row.permissionArgKey}};
        required.push_back(row.permissionArgKey);
    }
    return base::Json{{"type", "object"}, {"properties", properties}, {"required", required}};
}

} // namespace

QList<std::shared_ptr<AgentTool>> BuiltinTools::all()
{
    QList<std::shared_ptr<AgentTool>> tools;
    for (const Row &row : kRows) {
        if (auto tool = makeDataTool(QString::fromUtf8(row.name))) {
            tools << std::move(tool);
            continue;
        }
        if (auto tool = makeSystemTool(QString::fromUtf8(row.name))) {
            tools << tool;
            continue;
        }
        ToolSpec spec;
        spec.name = QString::fromUtf8(row.name);
        spec.description = QString::fromUtf8(row.description);
        spec.inputJsonSchema = schemaFor(row);
        spec.requiresPermission = row.requiresPermission;
        spec.permissionType = QString::fromUtf8(row.permissionType);
        if (row.permissionArgKey)
            spec.permissionArgKey = QString::fromUtf8(row.permissionArgKey);
        if (spec.name == QLatin1String("code_symbols")) {
            spec.description = CodeSymbolsTool::description();
            spec.inputJsonSchema = CodeSymbolsTool::inputJsonSchema();
            spec.handler = CodeSymbolsTool::execute;
            spec.readPathKeys = {QStringLiteral("path")};
        }
        Q_ASSERT_X(spec.handler, "BuiltinTools::all", "every built-in tool has a handler");
        tools << std::make_shared<TableTool>(std::move(spec));
    }
    return tools;
}

} // namespace agent
