#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <memory>

namespace agent {

// The built-in tools that work on this machine: files, search, commands, git, environment.
// None for any other name.
std::shared_ptr<AgentTool> makeSystemTool(const QString &name);

} // namespace agent
