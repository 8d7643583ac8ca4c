#include "app/service/ai/employee_skill_client.h"

#include "app/service/ai/device_client_adapter.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/skill_manager.h"

#include <stdexcept>

namespace tavrio {

namespace {

EmployeeSkillClient *&installed()
{
    static EmployeeSkillClient *client = nullptr;
    return client;
}

agent::DeviceClient &currentDevice()
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(AIDeviceClient::forCurrentSpace());
    if (!adapter)
        throw std::runtime_error("设备客户端未就绪");
    return adapter->client();
}

class DeviceSkillClient final : public EmployeeSkillClient
{
public:
    QCoro::Task<QList<agent::AiEmployeeSkillEntity>> getSkills(QString employeeId) override
    {
        co_return co_await currentDevice().skillManager().getSkills(std::move(employeeId));
    }
    QCoro::Task<agent::AiEmployeeSkillEntity> createSkill(agent::AiEmployeeSkillEntity skill) override
    {
        co_return co_await currentDevice().skillManager().createSkill(std::move(skill));
    }
    QCoro::Task<void> updateSkill(agent::AiEmployeeSkillEntity skill) override
    {
        co_await currentDevice().skillManager().updateSkill(std::move(skill));
    }
    QCoro::Task<void> deleteSkill(QString uuid) override
    {
        co_await currentDevice().skillManager().deleteSkill(std::move(uuid));
    }
    QCoro::Task<void> setSkillEnabled(QString uuid, bool enabled) override
    {
        co_await currentDevice().skillManager().setSkillEnabled(std::move(uuid), enabled);
    }
    QCoro::Task<void> broadcastSkillToAllDevices(QString employeeId) override
    {
        agent::DeviceClient &device = currentDevice();
        if (device.isInitialized())
            co_await device.broadcastSkillToAllDevices(std::move(employeeId));
    }
    QString skillsDir() const override
    {
        auto *adapter = qobject_cast<DeviceClientAdapter *>(AIDeviceClient::forCurrentSpace());
        return adapter && adapter->client().isInitialized() ? adapter->client().skillsDir() : QString();
    }
    QMetaObject::Connection onSkillChanged(QObject *receiver,
                                           std::function<void(const QString &employeeId)> onChange) override
    {
        return QObject::connect(&currentDevice().skillManager(), &agent::SkillManagerImpl::skillChanged, receiver,
                                [onChange = std::move(onChange)](const agent::SkillChangeEvent &event) {
            onChange(event.employeeId);
        });
    }
    QCoro::Task<void> syncSkillsFromDevices() override
    {
        agent::DeviceClient &device = currentDevice();
        if (device.isInitialized())
            co_await device.syncSkillsFromDevices();
    }
};

} // namespace

QMetaObject::Connection EmployeeSkillClient::onSkillChanged(QObject *, std::function<void(const QString &)>)
{
    return {};
}

QCoro::Task<void> EmployeeSkillClient::syncSkillsFromDevices()
{
    co_return;
}

EmployeeSkillClient &EmployeeSkillClient::forCurrentSpace()
{
    static DeviceSkillClient device;
    return installed() ? *installed() : device;
}

void EmployeeSkillClient::setForTesting(EmployeeSkillClient *client)
{
    installed() = client;
}

} // namespace tavrio
