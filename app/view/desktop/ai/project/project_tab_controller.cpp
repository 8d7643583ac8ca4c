#include "app/view/desktop/ai/project/project_tab_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/sync/sync_timers.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/service/project_manager.h"

#include <QUuid>

namespace tavrio {

namespace {

std::optional<QString> present(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

ProjectTabController::ProjectTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _hasInjectedClient(client != nullptr),
      _timers(timers ? *timers : SyncTimers::current())
{
}

ProjectTabController::~ProjectTabController()
{
    onDispose();
}

agent::ProjectEntity ProjectTabController::newProject(const QString &title, const QString &description,
                                                      const QString &workPath, const QString &gitUrl, qint64 nowMs)
{
    agent::ProjectEntity p;
    p.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    p.title = title.trimmed();
    p.description = present(description);
    p.workPath = present(workPath);
    p.gitUrl = present(gitUrl);
    p.audit.deleted = 0;
    p.audit.createTime = p.audit.updateTime = nowMs;
    return p;
}

AIDeviceClient *ProjectTabController::_device() const
{
    return _hasInjectedClient ? _client.data() : AIDeviceClient::forCurrentSpace();
}

agent::ProjectManagerImpl &ProjectTabController::_projectManager() const
{
    AIDeviceClient *device = _device();
    if (!device)
        throw base::Error(QStringLiteral("设备未就绪"));
    return agent::ProjectManagerImpl::getInstance(device->deviceId());
}

agent::DeviceClient *ProjectTabController::_agentClient() const
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(_device());
    return adapter ? &adapter->client() : nullptr;
}

bool ProjectTabController::_connected() const
{
    AIDeviceClient *device = _device();
    return device && device->connectionState() == AIDeviceClient::ConnectionState::connected && _agentClient();
}

void ProjectTabController::onInit()
{
    // A view started again reuses the subscriptions of the first start.
    if (!isSubscribed()) {
        _subscribeProjectChanges();
        _subscribeDeviceEvents();
    }
    loadProjects();
}

void ProjectTabController::onDispose()
{
    for (QMetaObject::Connection *c : {&_projectSub, &_dataSyncSub, &_deviceSub})
        QObject::disconnect(*c);
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

void ProjectTabController::_subscribeProjectChanges()
{
    AIDeviceClient *device = _device();
    if (!device)
        return;
    _projectSub = connect(&agent::ProjectManagerImpl::getInstance(device->deviceId()),
                          &agent::ProjectManagerImpl::projectChanged, this, [this] { _debouncedRefresh(); });
    _dataSyncSub = connect(&agent::DeviceStateHolder::getInstance(device->deviceId()),
                           &agent::DeviceStateHolder::onSyncEvent, this, [this](const agent::DataSyncEvent &e) {
                               if (!e.projectIds.isEmpty())
                                   _debouncedRefresh();
                           });
}

void ProjectTabController::_subscribeDeviceEvents()
{
    AIDeviceClient *device = _device();
    if (!device)
        return;
    _deviceSub = connect(device, &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type != AIDeviceClient::DeviceEventType::online)
            return;
        _timers.cancel(_deviceTimer);
        _deviceTimer = _timers.startSingleShot(kDeviceSyncDelayMs, [self = QPointer(this)] {
            if (self) {
                self->_deviceTimer = 0;
                self->_syncProjectsFromDevices();
            }
        });
    });
}

void ProjectTabController::_debouncedRefresh()
{
    _timers.cancel(_refreshTimer);
    _refreshTimer = _timers.startSingleShot(kRefreshDebounceMs, [self = QPointer(this)] {
        if (self) {
            self->_refreshTimer = 0;
            self->loadProjects();
        }
    });
}

QCoro::Task<void> ProjectTabController::_syncProjectsFromDevices()
{
    QPointer<ProjectTabController> self(this);
    if (!_connected())
        co_return;
    try {
        // The pull's data-sync event reloads through the debounce.
        co_await _agentClient()->syncProjectsFromDevices();
    } catch (const std::exception &e) {
        base::printLine(kSyncFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> ProjectTabController::_broadcastProjectToAllDevices(QString uuid)
{
    if (!_connected())
        co_return;
    try {
        co_await _agentClient()->broadcastProjectToAllDevices(std::move(uuid));
    } catch (const std::exception &e) {
        base::printLine(kBroadcastFailedPrefix + base::errorMessage(e));
    }
}

void ProjectTabController::onReplace(const ProjectTabController &previous)
{
    _searchKeyword = previous._searchKeyword;
    _projects = previous._projects;
    _selectedUuid = previous._selectedUuid;
    _loading = previous._loading;
    Q_EMIT changed();
}

QCoro::Task<void> ProjectTabController::loadProjects()
{
    QPointer<ProjectTabController> self(this);
    _loading = true;
    Q_EMIT changed();
    try {
        QList<agent::ProjectEntity> list = co_await _projectManager().getAllProjects();
        if (!self)
            co_return;
        _projects = std::move(list);
        if (_selectedUuid && !selectedProject())
            _selectedUuid.reset();
    } catch (const std::exception &e) {
        base::printLine(kLoadFailedPrefix + base::errorMessage(e));
    }
    if (!self)
        co_return;
    _loading = false;
    Q_EMIT changed();
}

void ProjectTabController::setSearchKeyword(const QString &keyword)
{
    _searchKeyword = keyword;
    Q_EMIT changed();
}

void ProjectTabController::clearSearch()
{
    _searchKeyword.clear();
    Q_EMIT searchCleared();
    Q_EMIT changed();
}

void ProjectTabController::selectProject(const QString &uuid)
{
    if (_selectedUuid == uuid)
        return;
    _selectedUuid = uuid;
    Q_EMIT changed();
}

void ProjectTabController::_fail(const QString &prefix, const std::exception &e)
{
    const QString text = prefix + base::errorMessage(e);
    base::printLine(text);
    Q_EMIT toastRequested(text);
}

QCoro::Task<void> ProjectTabController::createProject(agent::ProjectEntity project)
{
    QPointer<ProjectTabController> self(this);
    try {
        const agent::ProjectEntity created = co_await _projectManager().createProject(std::move(project));
        if (!self)
            co_return;
        co_await _broadcastProjectToAllDevices(created.uuid);
        if (!self)
            co_return;
        co_await loadProjects();
        if (self)
            selectProject(created.uuid);
    } catch (const std::exception &e) {
        if (self)
            _fail(kCreateFailedPrefix, e);
    }
}

QCoro::Task<void> ProjectTabController::updateProject(agent::ProjectEntity project)
{
    QPointer<ProjectTabController> self(this);
    try {
        const QString uuid = project.uuid;
        co_await _projectManager().updateProject(std::move(project));
        if (!self)
            co_return;
        co_await _broadcastProjectToAllDevices(uuid);
        if (self)
            co_await loadProjects();
    } catch (const std::exception &e) {
        if (self)
            _fail(kUpdateFailedPrefix, e);
    }
}

QCoro::Task<void> ProjectTabController::deleteProject(QStringList uuids)
{
    QPointer<ProjectTabController> self(this);
    try {
        for (const QString &uuid : uuids) {
            agent::DeviceClient *client = _agentClient();
            if (!client)
                throw base::Error(QStringLiteral("设备服务未就绪"));
            co_await client->deleteProjectWithSync(uuid);
            if (!self)
                co_return;
        }
        if (_selectedUuid && uuids.contains(*_selectedUuid))
            _selectedUuid.reset();
        co_await loadProjects();
    } catch (const std::exception &e) {
        if (self)
            _fail(kDeleteFailedPrefix, e);
    }
}

QList<agent::ProjectEntity> ProjectTabController::filteredProjects() const
{
    if (_searchKeyword.isEmpty())
        return _projects;
    const QString keyword = _searchKeyword.toLower();
    QList<agent::ProjectEntity> out;
    for (const agent::ProjectEntity &p : _projects)
        if (p.title.toLower().contains(keyword) || p.description.value_or(QString()).toLower().contains(keyword))
            out.append(p);
    return out;
}

std::optional<agent::ProjectEntity> ProjectTabController::selectedProject() const
{
    if (!_selectedUuid)
        return std::nullopt;
    for (const agent::ProjectEntity &p : _projects)
        if (p.uuid == *_selectedUuid)
            return p;
    return std::nullopt;
}

} // namespace tavrio
