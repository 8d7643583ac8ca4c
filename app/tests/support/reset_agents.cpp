#include "app/tests/support/reset_agents.h"

#include "app/service/ai/device_client_adapter.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_message_handler.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"
#include "base/pending_work.h"

namespace tavrio::test {

void resetAgents()
{
    // The work the test started on the agents (a status write, a reply's
    // rows) ends first, as the exit lets it: none resumes on a store that went.
    base::PendingWork::drain(std::chrono::seconds(5));
    DeviceClientAdapter::resetForTesting();
    agent::AppContext::resetForTesting();
    agent::DeviceMessageHandler::resetForTesting();
    agent::DeviceStateHolder::resetForTesting();
    agent::DeviceClient::resetForTesting();
    agent::SessionManagerImpl::resetForTesting();
    agent::EmployeeManagerImpl::resetForTesting();
    agent::MessageStoreServiceImpl::resetForTesting();
    agent::SkillManagerImpl::resetForTesting();
    agent::GlobalSkillManagerImpl::resetForTesting();
    agent::ProjectManagerImpl::resetForTesting();
    agent::DatabaseManager::resetForTesting();
}

} // namespace tavrio::test
