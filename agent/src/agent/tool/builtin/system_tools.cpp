/*
 * Turns a tool name into a new instance of the matching built-in tool. makeSystemTool walks a
 * fixed table of names and factory functions, calls the factory of the first equal name and
 * returns null when none is equal. Adding a tool takes a table row and, if its class is not yet
 * declared here, an include.
 */
#include "agent/src/agent/tool/builtin/system_tools.h"

#include "agent/src/agent/tool/builtin/bg_command_tool.h"
#include "agent/src/agent/tool/builtin/command_execute_tool.h"
#include "agent/src/agent/tool/builtin/content_search_tool.h"
#include "agent/src/agent/tool/builtin/env_info_tool.h"
#include "agent/src/agent/tool/builtin/file_edit_tools.h"
#include "agent/src/agent/tool/builtin/file_manage_tools.h"
#include "agent/src/agent/tool/builtin/git_operations_tool.h"

#include <functional>
#include <utility>

namespace agent {

std::shared_ptr<AgentTool> makeSystemTool(const QString &name)
{
    using Factory = std::shared_ptr<AgentTool> (*)();
    // Static, so the table is built once. The lambdas capture nothing and therefore convert to
    // plain function pointers; each one spells out shared_ptr<AgentTool> because its return type
    // must be the same as that of Factory.
    static const std::pair<const char *, Factory> factories[] = {
        {"file_read", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileReadTool>()); }},
        {"file_write", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileWriteTool>()); }},
        {"file_patch", [] { return std::shared_ptr<AgentTool>(std::make_shared<FilePatchTool>()); }},
        {"file_list", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileListTool>()); }},
        {"file_info", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileInfoTool>()); }},
        {"file_copy", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileCopyTool>()); }},
        {"file_delete", [] { return std::shared_ptr<AgentTool>(std::make_shared<FileDeleteTool>()); }},
        {"directory_create", [] { return std::shared_ptr<AgentTool>(std::make_shared<DirectoryCreateTool>()); }},
        {"content_search", [] { return std::shared_ptr<AgentTool>(std::make_shared<ContentSearchTool>()); }},
        {"command_execute", [] { return std::shared_ptr<AgentTool>(std::make_shared<CommandExecuteTool>()); }},
        {"bg_command", [] { return std::shared_ptr<AgentTool>(std::make_shared<BgCommandTool>()); }},
        {"git_operations", [] { return std::shared_ptr<AgentTool>(std::make_shared<GitOperationsTool>()); }},
        {"env_info", [] { return std::shared_ptr<AgentTool>(std::make_shared<EnvInfoTool>()); }},
    };
    for (const auto &[toolName, factory] : factories) {
        // Names must match in full and in case, so "File_Read" gets null, which callers have to
        // check for.
        if (name == QLatin1String(toolName))
            return factory();
    }
    return nullptr;
}

} // namespace agent
