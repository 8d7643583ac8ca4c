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

namespace tavrio::test {

void resetAgents()
{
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
