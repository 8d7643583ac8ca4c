#include "agent/src/service/permission_forwarder.h"

namespace agent {

PermissionForwarder::PermissionForwarder(std::optional<PermissionConfig> config)
{
    if (config)
        configure(std::move(*config));
    permissionRequestHandler = [this](AgentPermissionRequest request) -> QCoro::Task<PermissionDecision> {
        // Copied: the parent may be replaced while the question waits.
        const RequestHandler parent = parentHandler;
        if (!parent)
            co_return PermissionDecision::deny;
        co_return co_await parent(std::move(request));
    };
}

} // namespace agent
