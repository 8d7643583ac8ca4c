/*
 * Default skill calls for a device client that keeps no skills: a list comes back empty and a
 * broadcast does nothing, while every change fails.
 */
#include "app/service/ai/ai_device_client.h"

#include <stdexcept>

namespace tavrio {

namespace {
[[noreturn]] void noSkills() { throw std::runtime_error("this device keeps no skills"); }
} // namespace

QCoro::Task<QList<agent::AiEmployeeSkillEntity>> AIDeviceClient::getSkills(QString) { co_return {}; }

QCoro::Task<agent::AiEmployeeSkillEntity> AIDeviceClient::createSkill(agent::AiEmployeeSkillEntity)
{
    noSkills();
    // Never reached, yet it makes this a coroutine, so the throw surfaces when the task is
    // awaited.
    co_return {};
}

QCoro::Task<void> AIDeviceClient::updateSkill(agent::AiEmployeeSkillEntity)
{
    noSkills();
    co_return;
}

QCoro::Task<void> AIDeviceClient::deleteSkill(QString)
{
    noSkills();
    co_return;
}

QCoro::Task<void> AIDeviceClient::setSkillEnabled(QString, bool)
{
    noSkills();
    co_return;
}

QCoro::Task<void> AIDeviceClient::broadcastSkillToAllDevices(QString) { co_return; }

} // namespace tavrio
