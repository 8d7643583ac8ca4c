/*
 * Passes the adapter's skill calls to the client's skill manager, moving the arguments because
 * each coroutine owns its copies. Unlike the employee and session calls, none of these awaits
 * _untilInitialized().
 */
#include "app/service/ai/device_client_adapter.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/skill_manager.h"

namespace tavrio {

QCoro::Task<QList<agent::AiEmployeeSkillEntity>> DeviceClientAdapter::getSkills(QString employeeId)
{
    co_return co_await _client.skillManager().getSkills(std::move(employeeId));
}

QCoro::Task<agent::AiEmployeeSkillEntity> DeviceClientAdapter::createSkill(agent::AiEmployeeSkillEntity skill)
{
    co_return co_await _client.skillManager().createSkill(std::move(skill));
}

QCoro::Task<void> DeviceClientAdapter::updateSkill(agent::AiEmployeeSkillEntity skill)
{
    co_await _client.skillManager().updateSkill(std::move(skill));
}

QCoro::Task<void> DeviceClientAdapter::deleteSkill(QString uuid)
{
    co_await _client.skillManager().deleteSkill(std::move(uuid));
}

QCoro::Task<void> DeviceClientAdapter::setSkillEnabled(QString uuid, bool enabled)
{
    co_await _client.skillManager().setSkillEnabled(std::move(uuid), enabled);
}

// The one skill call here that checks the client first: without an initialised device it returns
// and the skills are not sent.
QCoro::Task<void> DeviceClientAdapter::broadcastSkillToAllDevices(QString employeeId)
{
    if (_client.isInitialized())
        co_await _client.broadcastSkillToAllDevices(std::move(employeeId));
}

} // namespace tavrio
