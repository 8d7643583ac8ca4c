#pragma once

#include "app/service/ai/tool_permission.h"

#include <optional>

namespace tavrio {

// The agent's own file, command and git tools, as the direct chat's
// permission service classifies them when their calls come to its approvals.
std::optional<ToolPermission> agentToolPermission(const QString &name);

} // namespace tavrio
