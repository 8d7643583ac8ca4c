/*
 * Collects the service instances of one device id into a bundle of references, which owns none of
 * them and must not outlive them.
 */
#include "agent/src/device/device_services.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"

namespace agent {

DeviceServices DeviceServices::of(const QString &deviceId)
{
    // The database first: every other service opens its stores on it, and so is reset before it.
    DatabaseManager &database = DatabaseManager::getInstance(deviceId);
    // Braced initialisers run left to right, so the lookups happen in the written order. That
    // order must match the fields of DeviceServices, since each value is bound by position.
    return DeviceServices{deviceId,
                          database,
                          EmployeeManagerImpl::getInstance(deviceId),
                          SessionManagerImpl::getInstance(deviceId),
                          SkillManagerImpl::getInstance(deviceId),
                          GlobalSkillManagerImpl::getInstance(deviceId),
                          ProjectManagerImpl::getInstance(deviceId),
                          MessageStoreServiceImpl::getInstance(deviceId)};
}

} // namespace agent
