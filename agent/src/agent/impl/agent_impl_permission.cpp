#include "agent/src/agent/impl/agent_impl.h"

namespace agent {

void AgentImpl::_denyPendingPermissions()
{
}

} // namespace agent
