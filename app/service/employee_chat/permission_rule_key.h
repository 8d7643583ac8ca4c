#pragma once

#include "app/service/ai/permission_request.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// The tool's arguments in a permission request's data: the agent wraps them as
// {"toolName", "arguments", ...}, the direct chat hands the map itself.
base::Json permissionRequestArguments(const std::optional<base::Json> &data);

// The text remembered permission rules are matched against for one tool call.
std::optional<QString> permissionKeyForCheck(const QString &functionName, const base::Json &args);

// A command line that an approval rule must never pass on its own: a
// substitution or subshell runs commands no rule saw, a redirection writes
// where no rule looked, and a line break starts a second command.
bool commandNeedsUserApproval(const QString &command);

// The permission type as the agent (snake_case) or the direct chat (camelCase) spells it.
std::optional<PermissionType> normalizePermissionType(const QString &name);

} // namespace tavrio
