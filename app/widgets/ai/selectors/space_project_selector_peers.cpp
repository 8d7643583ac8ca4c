/*
 * Carries out a project selector's requests against three partners: the project manager for stored
 * projects, the device client for syncing and employees, and the agent proxy for the project an
 * employee works in. The space id and device client are fixed at construction, while the agent
 * comes from loadAgent() or adoptAgent() and goes with dropAgent(). A missing partner is handled
 * by kind of call: queries mostly answer with none or a default, while actions that cannot be
 * carried out mostly throw base::Error with a text for the user.
 */
#include "app/widgets/ai/selectors/space_project_selector_peers.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/device/device_client.h"
#include "agent/src/service/project_manager.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/utils/space_util.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/file_picker/device_agent_file_proxy.h"

#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <QApplication>

#include <chrono>

namespace tavrio {

SpaceProjectSelectorPeers::SpaceProjectSelectorPeers()
    : _spaceId(SpaceUtil::getCurrentSpaceId()), _device(AIDeviceClient::forCurrentSpace())
{
}

// Picks the manager by device id, or by space id when there is no device client. The choice is
// made anew on each call, so the key follows the device client's presence: with device "d1" in
// space "s1" it is "d1", and "s1" once that client is gone.
agent::ProjectManagerImpl &SpaceProjectSelectorPeers::projects() const
{
    return agent::ProjectManagerImpl::getInstance(_device ? _device->deviceId() : _spaceId);
}

// Null when the device client is gone or is not the adapter kind. Callers must test the result,
// and should fetch it again for each use instead of storing it.
agent::DeviceClient *SpaceProjectSelectorPeers::client() const
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(_device.data());
    return adapter ? &adapter->client() : nullptr;
}

QCoro::Task<QList<agent::ProjectEntity>> SpaceProjectSelectorPeers::getAllProjects()
{
    co_return co_await projects().getAllProjects();
}

QCoro::Task<std::optional<agent::ProjectEntity>> SpaceProjectSelectorPeers::getProject(QString uuid)
{
    co_return co_await projects().getProject(std::move(uuid));
}

QCoro::Task<void> SpaceProjectSelectorPeers::saveProject(agent::ProjectEntity project)
{
    co_await projects().saveProject(std::move(project));
}

QCoro::Task<void> SpaceProjectSelectorPeers::updateProject(agent::ProjectEntity project)
{
    co_await projects().updateProject(std::move(project));
}

QCoro::Task<void> SpaceProjectSelectorPeers::createProject(agent::ProjectEntity project)
{
    co_await projects().createProject(std::move(project));
}

// Throws when there is no client, so the caller learns that nothing was deleted. It does not fall
// back to a deletion in the local manager alone.
QCoro::Task<void> SpaceProjectSelectorPeers::deleteProjectWithSync(QString uuid)
{
    agent::DeviceClient *device = client();
    if (!device)
        throw base::Error(QStringLiteral("设备服务未就绪"));
    co_await device->deleteProjectWithSync(std::move(uuid));
}

bool SpaceProjectSelectorPeers::deviceConnected() const
{
    return _device && _device->connectionState() == AIDeviceClient::ConnectionState::connected;
}

// Does nothing without a client, unlike the deletion above: the project is already stored, and
// only the announcement is left out.
QCoro::Task<void> SpaceProjectSelectorPeers::broadcastProject(QString uuid)
{
    if (agent::DeviceClient *device = client())
        co_await device->broadcastProjectToAllDevices(std::move(uuid));
}

// Connects to the manager chosen at this moment. The event's details are dropped, so onChange has
// to reload whatever it shows. The connection ends with receiver or when the returned handle is
// disconnected.
QMetaObject::Connection SpaceProjectSelectorPeers::watchProjects(QObject *receiver, std::function<void()> onChange)
{
    return QObject::connect(&projects(), &agent::ProjectManagerImpl::projectChanged, receiver,
                            [onChange = std::move(onChange)](const agent::ProjectChangeEvent &) { onChange(); });
}

// Searches the client's cached device list without waiting. None therefore means either no client
// or an id that is not in the cache, not that the device has no platform.
std::optional<QString> SpaceProjectSelectorPeers::devicePlatform(const QString &deviceId) const
{
    agent::DeviceClient *device = client();
    if (!device)
        return std::nullopt;
    for (const agent::LanDeviceInfo &info : device->cachedDevices())
        if (info.id == deviceId)
            return info.platform;
    return std::nullopt;
}

QCoro::Task<std::optional<agent::AiEmployeeEntity>> SpaceProjectSelectorPeers::getEmployee(QString employeeId)
{
    if (!_device)
        throw base::Error(QStringLiteral("设备服务未就绪"));
    co_return co_await _device->getEmployee(std::move(employeeId));
}

// Gets the employee's proxy and makes it the current agent, replacing an earlier one. A missing
// device client throws, while false means that the request went through but brought no proxy.
QCoro::Task<bool> SpaceProjectSelectorPeers::loadAgent(QString employeeId,
                                                       std::optional<agent::AiEmployeeEntity> employee)
{
    if (!_device)
        throw base::Error(QStringLiteral("设备服务未就绪"));
    QPointer<AIDeviceClient> device(_device);
    // The proxy is requested for the device the employee is currently on; without an employee
    // record no device is named.
    const std::optional<QString> deviceId = employee ? employee->currentDeviceId : std::nullopt;
    agent::CachedAgentProxy *proxy = co_await device->getOrCreateAgentProxy(employeeId, deviceId, employee);
    _agent = proxy;
    co_return _agent != nullptr;
}

void SpaceProjectSelectorPeers::dropAgent()
{
    _agent = nullptr;
}

bool SpaceProjectSelectorPeers::hasAgent() const
{
    return _agent != nullptr;
}

// Moves the agent over from another selector's peers, so that just one of the two holds it
// afterwards. The current agent is replaced even if the other has none. Peers of a different class
// are left alone and nothing changes here.
void SpaceProjectSelectorPeers::adoptAgent(ProjectSelectorPeers &other)
{
    if (auto *space = dynamic_cast<SpaceProjectSelectorPeers *>(&other)) {
        _agent = space->_agent;
        space->_agent = nullptr;
    }
}

// No agent counts as local, so a caller that needs a real one must ask hasAgent() as well.
bool SpaceProjectSelectorPeers::agentIsLocal() const
{
    return !_agent || _agent->proxy().isLocalMode();
}

// Reads the uuid the proxy already holds, without suspending. None can mean no agent or no current
// project.
std::optional<QString> SpaceProjectSelectorPeers::agentCachedProjectUuid() const
{
    return _agent ? _agent->getCurrentProjectUuid() : std::nullopt;
}

QCoro::Task<std::optional<QString>> SpaceProjectSelectorPeers::agentCurrentProjectUuid()
{
    if (!_agent)
        co_return std::nullopt;
    co_return co_await _agent->getCurrentProjectUuidAsync();
}

// Passing none is forwarded to the agent as it is. A closed connection throws, so a failed change
// cannot pass for a successful one.
QCoro::Task<void> SpaceProjectSelectorPeers::setAgentProject(std::optional<agent::ProjectData> project)
{
    if (!_agent)
        throw base::Error(QStringLiteral("AI 员工的连接已关闭"));
    co_await _agent->setProject(std::move(project));
}

// A closed connection throws instead of returning false, which keeps "could not ask" apart from
// "the path is missing".
QCoro::Task<bool> SpaceProjectSelectorPeers::agentPathExists(QString path)
{
    if (!_agent)
        throw base::Error(QStringLiteral("AI 员工的连接已关闭"));
    const agent::PathExistsResult answer = co_await _agent->checkPathExists(std::move(path));
    co_return answer.exists;
}

std::shared_ptr<AgentFileProxy> SpaceProjectSelectorPeers::agentFiles()
{
    if (!_agent)
        throw base::Error(QStringLiteral("AI 员工的连接已关闭"));
    return std::make_shared<DeviceAgentFileProxy>(*_agent);
}

// Listens to the proxy of the agent held right now. After loadAgent() or adoptAgent() brings in a
// different one, the caller has to watch again. Without an agent the returned connection is empty
// and tests as false.
QMetaObject::Connection SpaceProjectSelectorPeers::watchAgentEvents(
    QObject *receiver, std::function<void(const agent::AgentEvent &)> onEvent)
{
    if (!_agent)
        return {};
    return QObject::connect(&_agent->proxy(), &agent::AgentProxy::onEvent, receiver, std::move(onEvent));
}

QCoro::Task<void> SpaceProjectSelectorPeers::sleep(int ms)
{
    // Suspends only this coroutine; the event loop keeps running meanwhile.
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
}

void SpaceProjectSelectorPeers::toast(const QString &text)
{
    // Shown on whichever window is active when the message comes, not on the selector's own.
    Toast::show(QApplication::activeWindow(), text);
}

} // namespace tavrio
