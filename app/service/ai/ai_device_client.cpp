#include "app/service/ai/ai_device_client.h"

#include "app/utils/space_util.h"

namespace tavrio {

namespace {
AIDeviceClient::Factory &factory()
{
    static AIDeviceClient::Factory f;
    return f;
}
} // namespace

AIDeviceClient::AIDeviceClient(QObject *parent) : QObject(parent)
{
    // Made first, so it has heard an event before any chat page does.
    connect(this, &AIDeviceClient::agentEvent, this,
            [this](const agent::AgentEvent &event) { _streamedReplies.onAgentEvent(event); });
}

void AIDeviceClient::setFactory(Factory f)
{
    factory() = std::move(f);
}

AIDeviceClient *AIDeviceClient::forCurrentSpace()
{
    return factory() ? factory()(SpaceUtil::getCurrentSpaceId()) : nullptr;
}

QCoro::Task<std::optional<agent::AiEmployeeEntity>> AIDeviceClient::getEmployee(QString)
{
    co_return std::nullopt;
}

QCoro::Task<void> AIDeviceClient::updateEmployee(agent::AiEmployeeEntity)
{
    co_return;
}

QCoro::Task<std::optional<agent::AiEmployeeEntity>> AIDeviceClient::syncEmployeeFromDevice(QString)
{
    co_return std::nullopt;
}

QCoro::Task<void> AIDeviceClient::destroyAgentProxy(QString, std::optional<QString>, bool)
{
    co_return;
}

QCoro::Task<void> AIDeviceClient::setCurrentOpenSession(QString, std::optional<QString>)
{
    co_return;
}

int AIDeviceClient::addRemoteModelConfigUpdatedCallback(std::function<void()>)
{
    return 0;
}

void AIDeviceClient::removeRemoteModelConfigUpdatedCallback(int) {}

QCoro::Task<agent::CachedAgentProxy *> AIDeviceClient::getOrCreateAgentProxyWithoutSession(
    QString employeeId, std::optional<QString> deviceId)
{
    co_return co_await getOrCreateAgentProxy(std::move(employeeId), std::move(deviceId), std::nullopt);
}

QCoro::Task<bool> AIDeviceClient::pushEmployeeToDevice(QString employeeId, QString deviceId)
{
    co_await syncEmployeeToDevice(std::move(employeeId), std::move(deviceId));
    co_return true;
}

} // namespace tavrio
