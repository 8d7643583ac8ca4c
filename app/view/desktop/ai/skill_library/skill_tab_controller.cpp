#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/ai/skill_folder.h"
#include "app/service/sync/sync_timers.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/device/device_client.h"
#include "agent/src/service/global_skill_manager.h"

#include <QFileInfo>
#include <QUuid>

namespace tavrio {

namespace {

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

} // namespace

SkillTabController::SkillTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _hasInjectedClient(client != nullptr),
      _timers(timers ? *timers : SyncTimers::current())
{
}

SkillTabController::~SkillTabController()
{
    onDispose();
}

agent::GlobalSkillEntity SkillTabController::newFolderSkill(const QString &name, const QString &description,
                                                            const QString &folderPath, qint64 now)
{
    agent::GlobalSkillEntity skill;
    skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    skill.name = name;
    skill.description = description;
    skill.skillType = QStringLiteral("folder");
    skill.config = skill_folder::folderConfig(folderPath);
    skill.enabled = 1;
    skill.sortOrder = 0;
    skill.deleted = 0;
    skill.createTime = skill.updateTime = now;
    return skill;
}

std::optional<base::Json> SkillTabController::parseSkillConfig(const std::optional<QString> &config)
{
    return skill_folder::parseSkillConfig(config);
}

QString SkillTabController::folderPathOf(const agent::GlobalSkillEntity &skill)
{
    const std::optional<base::Json> config = parseSkillConfig(skill.config);
    return config ? base::stringMember(*config, "folder_path").value_or(QString()) : QString();
}

AIDeviceClient *SkillTabController::_device() const
{
    return _hasInjectedClient ? _client.data() : AIDeviceClient::forCurrentSpace();
}

agent::GlobalSkillManagerImpl &SkillTabController::_skillManager() const
{
    AIDeviceClient *device = _device();
    if (!device)
        throw base::Error(QStringLiteral("设备未就绪"));
    return agent::GlobalSkillManagerImpl::getInstance(device->deviceId());
}

agent::DeviceClient *SkillTabController::_agentClient() const
{
    auto *adapter = qobject_cast<DeviceClientAdapter *>(_device());
    return adapter ? &adapter->client() : nullptr;
}

bool SkillTabController::_connected() const
{
    AIDeviceClient *device = _device();
    return device && device->connectionState() == AIDeviceClient::ConnectionState::connected && _agentClient();
}

void SkillTabController::onInit()
{
    // A view started again reuses the subscriptions of the first start.
    if (!isSubscribed()) {
        _subscribeSkillChanges();
        _subscribeDeviceEvents();
    }
    loadSkills();
}

void SkillTabController::onDispose()
{
    for (QMetaObject::Connection *c : {&_skillSub, &_deviceSub})
        QObject::disconnect(*c);
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

void SkillTabController::_subscribeSkillChanges()
{
    // Records a pull stores go through the same manager, so its change events
    // cover the tab's own changes and synchronised ones alike.
    try {
        _skillSub = connect(&_skillManager(), &agent::GlobalSkillManagerImpl::skillChanged, this,
                            [this] { _debouncedRefresh(); });
    } catch (const std::exception &e) {
        base::printLine(kManagerFailedPrefix + base::errorMessage(e));
    }
}

void SkillTabController::_subscribeDeviceEvents()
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
                self->_syncSkillsFromDevices();
            }
        });
    });
}

void SkillTabController::_debouncedRefresh()
{
    _timers.cancel(_refreshTimer);
    _refreshTimer = _timers.startSingleShot(kRefreshDebounceMs, [self = QPointer(this)] {
        if (self) {
            self->_refreshTimer = 0;
            self->loadSkills();
        }
    });
}

QCoro::Task<void> SkillTabController::_syncSkillsFromDevices()
{
    if (!_connected())
        co_return;
    try {
        // What the pull stores raises change events, which reload through the debounce.
        co_await _agentClient()->syncSkillsFromDevices();
    } catch (const std::exception &e) {
        base::printLine(kSyncFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> SkillTabController::_broadcastSkillsToAllDevices()
{
    if (!_connected())
        co_return;
    try {
        co_await _agentClient()->broadcastGlobalSkillsToAllDevices();
    } catch (const std::exception &e) {
        base::printLine(kBroadcastFailedPrefix + base::errorMessage(e));
    }
}

void SkillTabController::onReplace(const SkillTabController &previous)
{
    _skills = previous._skills;
    _searchKeyword = previous._searchKeyword;
    _selectedUuid = previous._selectedUuid;
    _loading = previous._loading;
    Q_EMIT changed();
}

QCoro::Task<void> SkillTabController::loadSkills()
{
    QPointer<SkillTabController> self(this);
    if (_connected()) {
        try {
            co_await _agentClient()->syncSkillsFromDevices();
        } catch (const std::exception &) {
        }
        if (!self)
            co_return;
    }
    _loading = true;
    ++_loadCount;
    Q_EMIT changed();
    QList<agent::GlobalSkillEntity> list;
    try {
        list = co_await _skillManager().getAllSkills();
    } catch (const std::exception &e) {
        base::printLine(kLoadFailedPrefix + base::errorMessage(e));
        list.clear();
    }
    if (!self)
        co_return;
    _skills = std::move(list);
    _loading = false;
    Q_EMIT changed();
}

void SkillTabController::setSearchKeyword(const QString &keyword)
{
    _searchKeyword = keyword;
    Q_EMIT changed();
}

void SkillTabController::clearSearch()
{
    _searchKeyword.clear();
    Q_EMIT searchCleared();
    Q_EMIT changed();
}

void SkillTabController::selectSkill(const QString &uuid)
{
    _selectedUuid = uuid;
    Q_EMIT changed();
}

void SkillTabController::_fail(const QString &prefix, const std::exception &e)
{
    const QString text = prefix + base::errorMessage(e);
    base::printLine(text);
    Q_EMIT toastRequested(text);
}

QCoro::Task<void> SkillTabController::addFolderSkill(QString name, QString description, QString folderPath)
{
    QPointer<SkillTabController> self(this);
    try {
        co_await _skillManager().createSkill(newFolderSkill(name, description, folderPath, nowMs()));
        if (!self)
            co_return;
        co_await _broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kAdded);
    } catch (const std::exception &e) {
        if (self)
            _fail(kAddFailedPrefix, e);
    }
}

QCoro::Task<void> SkillTabController::updateFolderSkill(QString name, QString description, QString folderPath,
                                                        QString uuid)
{
    QPointer<SkillTabController> self(this);
    const auto it = std::find_if(_skills.cbegin(), _skills.cend(),
                                 [&uuid](const agent::GlobalSkillEntity &s) { return s.uuid == uuid; });
    if (it == _skills.cend())
        co_return;
    agent::GlobalSkillEntity next = *it;
    next.name = name;
    next.description = description;
    next.config = skill_folder::folderConfig(folderPath);
    next.updateTime = nowMs();
    try {
        co_await _skillManager().updateSkill(std::move(next));
        if (!self)
            co_return;
        co_await _broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kUpdated);
    } catch (const std::exception &e) {
        if (self)
            _fail(kUpdateFailedPrefix, e);
    }
}

QCoro::Task<void> SkillTabController::toggleSkill(QString uuid, bool enabled)
{
    QPointer<SkillTabController> self(this);
    try {
        co_await _skillManager().setSkillEnabled(std::move(uuid), enabled);
        if (self)
            co_await loadSkills();
    } catch (const std::exception &e) {
        if (self)
            _fail(kToggleFailedPrefix, e);
    }
}

QCoro::Task<void> SkillTabController::deleteSkill(QString uuid)
{
    QPointer<SkillTabController> self(this);
    try {
        co_await _skillManager().deleteSkill(std::move(uuid));
        if (!self)
            co_return;
        co_await _broadcastSkillsToAllDevices();
        if (!self)
            co_return;
        co_await loadSkills();
        if (self)
            Q_EMIT toastRequested(kDeleted);
    } catch (const std::exception &e) {
        if (self)
            _fail(kDeleteFailedPrefix, e);
    }
}

QCoro::Task<std::optional<SkillArchiveResult>> SkillTabController::extractSkillZip(QString archivePath)
{
    QPointer<SkillTabController> self(this);
    if (!QFileInfo::exists(archivePath) || skillFolderNameOfArchive(archivePath).isEmpty())
        co_return std::nullopt;
    try {
        agent::DeviceClient *client = _agentClient();
        // Without the device's skills folder there is nowhere safe to unpack.
        if (!client || !client->isInitialized() || client->skillsDir().isEmpty())
            throw base::Error(QStringLiteral("技能目录未就绪"));
        co_return co_await extractSkillArchiveAsync(archivePath, {client->skillsDir(), std::nullopt});
    } catch (const std::exception &e) {
        if (self)
            _fail(kUnzipFailedPrefix, e);
    }
    co_return std::nullopt;
}

QList<agent::GlobalSkillEntity> SkillTabController::filteredSkills() const
{
    if (_searchKeyword.isEmpty())
        return _skills;
    const QString keyword = _searchKeyword.toLower();
    QList<agent::GlobalSkillEntity> out;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (s.name.toLower().contains(keyword) || s.description.value_or(QString()).toLower().contains(keyword))
            out.append(s);
    return out;
}

std::optional<agent::GlobalSkillEntity> SkillTabController::selectedSkill() const
{
    if (!_selectedUuid)
        return std::nullopt;
    for (const agent::GlobalSkillEntity &s : _skills)
        if (s.uuid == *_selectedUuid)
            return s;
    return std::nullopt;
}

} // namespace tavrio
