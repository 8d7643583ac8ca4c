#include "agent/src/agent/i_agent.h"

namespace agent {

IAgent::~IAgent() = default;

} // namespace agent
