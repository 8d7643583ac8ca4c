#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <memory>

namespace agent {

// The built-in data, interaction, web and sub-agent tools by name (end, confirm,
// todo_manage, spec_manage, schedule_task, project_list,
// query_conversation_history, send_file_message, web_fetch, web_search_prime,
// spawn_sub_agent); none for any other name.
std::shared_ptr<AgentTool> makeDataTool(const QString &name);

} // namespace agent
