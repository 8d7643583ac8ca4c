#include "app/service/ai/ai_device_client.h"

#include "app/utils/space_util.h"

#include <QPointer>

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
    connect(this, &AIDeviceClient::agentEvent, this, &AIDeviceClient::_onAgentEvent);
}

void AIDeviceClient::_onAgentEvent(const agent::AgentEvent &event)
{
    _streamedReplies.onAgentEvent(event);
    if (event.type != agent::AgentEventType::streamDelta || !event.employeeId || !event.fromDeviceId)
        return;
    const QString &employee = *event.employeeId;
    const QString &from = *event.fromDeviceId;
    // Joined in its middle (this client started while another device's reply
    // ran): what streamed before is asked of that device, once a round.
    if (from.isEmpty() || from == deviceId() || _streamedReplies.heardFromItsStart(employee))
        return;
    const quint64 round = _streamedReplies.roundOf(employee);
    if (const auto asked = _asked.constFind(employee); asked != _asked.constEnd() && *asked == round)
        return;
    _asked.insert(employee, round);
    _askForTheRoundsStart(employee, from, round);
}

QCoro::Task<void> AIDeviceClient::_askForTheRoundsStart(QString employeeId, QString deviceId, quint64 round)
{
    QPointer<AIDeviceClient> self(this);
    const std::optional<QString> whole = co_await streamedReplyOnDevice(employeeId, deviceId);
    if (!self || !whole)
        co_return;
    // Taken after the pieces the device sent before its answer, which are
    // still on their way to this client's listeners.
    QMetaObject::invokeMethod(
        this, [this, employeeId, round, text = *whole] { _streamedReplies.takeWhole(employeeId, round, text); },
        Qt::QueuedConnection);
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

QCoro::Task<std::optional<QString>> AIDeviceClient::streamedReplyOnDevice(QString, QString)
{
    co_return std::nullopt;
}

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
