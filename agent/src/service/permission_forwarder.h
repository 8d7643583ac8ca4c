#pragma once

#include "agent/src/agent/tool/permission_manager.h"

namespace agent {

// A sub-agent's permission manager: its own rules and always-allowed types,
// questions to the user go to the parent agent's handler, and without one
// every question is denied.
class PermissionForwarder final : public ToolPermissionManager
{
public:
    explicit PermissionForwarder(std::optional<PermissionConfig> config = std::nullopt);

    RequestHandler parentHandler;
};

} // namespace agent
