#include "app/service/ai/base_employee_list_controller.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/sync/sync_timers.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/pending_work.h"

#include <QUuid>

#include <algorithm>

namespace tavrio {

BaseEmployeeListController::BaseEmployeeListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client ? client : AIDeviceClient::forCurrentSpace()),
      _timers(timers ? *timers : SyncTimers::current())
{
}

BaseEmployeeListController::~BaseEmployeeListController()
{
    onDispose();
}

void BaseEmployeeListController::onInit()
{
    refresh();
    QObject::disconnect(_employeeSub);
    QObject::disconnect(_dataSyncSub);
    QObject::disconnect(_deviceSub);
    QObject::disconnect(_onlineSub);
    if (!_client)
        return;
    _employeeSub = connect(_client.data(), &AIDeviceClient::employeeChanged, this, [this] { _debouncedReload(); });
    _dataSyncSub = connect(_client.data(), &AIDeviceClient::dataSynced, this,
                           [this](const AIDeviceClient::DataSync &e) {
        if (!e.changedEmployeeIds.isEmpty())
            _debouncedReload();
    });
    _deviceSub = connect(_client.data(), &AIDeviceClient::deviceEvent, this,
                         [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
        if (type == AIDeviceClient::DeviceEventType::online)
            _scheduleEmployeeSync();
    });
    _onlineSub = connect(_client.data(), &AIDeviceClient::employeeOnlineChanged, this, [this] { updateView(); });
}

void BaseEmployeeListController::onDispose()
{
    for (QMetaObject::Connection *c : {&_employeeSub, &_dataSyncSub, &_deviceSub, &_onlineSub})
        QObject::disconnect(*c);
    _timers.cancel(_refreshTimer);
    _timers.cancel(_deviceTimer);
    _refreshTimer = _deviceTimer = 0;
}

QCoro::Task<void> BaseEmployeeListController::refresh()
{
    // The dialog is closed by now: an exit right after the click must still
    // wait for the employee to be stored.
    const auto pending = base::PendingWork::begin(QStringLiteral("employee create"));
    QPointer<BaseEmployeeListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    try {
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        QList<agent::AiEmployeeEntity> list = co_await client->getEmployees(true);
        if (!self)
            co_return;
        base::printLine(QStringLiteral("加载员工列表: ") + QString::number(list.size())
                        + QStringLiteral(" 个员工, spaceId: ") + SpaceUtil::getCurrentSpaceId());
        employees = std::move(list);
        loadError.reset();
        updateView();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("加载员工列表失败"), base::errorMessage(e));
        if (!self)
            co_return;
        employees.clear();
        loadError = base::errorMessage(e);
        updateView();
    }
}

QList<agent::AiEmployeeEntity> BaseEmployeeListController::filteredEmployees() const
{
    if (searchKeyword.isEmpty())
        return employees;
    const QString keyword = searchKeyword.toLower();
    QList<agent::AiEmployeeEntity> out;
    for (const auto &e : employees)
        if (e.name.toLower().contains(keyword) || (e.description && e.description->toLower().contains(keyword)))
            out.append(e);
    return out;
}

bool BaseEmployeeListController::isEmployeeOnline(const QString &employeeId) const
{
    return _client && _client->isEmployeeOnline(employeeId).value_or(false);
}

void BaseEmployeeListController::setSearchKeyword(const QString &keyword)
{
    searchKeyword = keyword;
    updateView();
}

QCoro::Task<void> BaseEmployeeListController::createEmployee(std::optional<QString> targetDeviceId,
                                                             std::optional<QString> description,
                                                             std::optional<AIConfigInfo> config, QString name)
{
    QPointer<BaseEmployeeListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    try {
        // The name is the person's words: the log says only that a creation began.
        base::printLine(QStringLiteral("开始创建员工"));
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        agent::AiEmployeeEntity e;
        e.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        e.name = name;
        e.description = description;
        if (config) {
            e.provider = aiProviderTypeName(config->type);
            e.model = config->model;
            // The manager's store keeps the copied key protected at rest.
            e.apiKey = config->apiKey;
            e.apiBaseUrl = config->baseUrl;
        }
        e.enableTools = 1;
        e.enableMcp = 0;
        e.deviceId = targetDeviceId;
        e.currentDeviceId = targetDeviceId;
        e.createTime = e.updateTime = base::Clock::current().nowMs();
        const agent::AiEmployeeEntity created = co_await client->createEmployee(e);
        if (!self || !client)
            co_return;
        base::printLine(QStringLiteral("员工创建成功，UUID: ") + created.uuid);
        try {
            co_await client->broadcastEmployeeToAllDevices(created.uuid);
        } catch (const std::exception &err) {
            AILogger::error(QStringLiteral("广播员工数据失败"), base::errorMessage(err));
        }
        if (!self || !client)
            co_return;
        if (targetDeviceId && !targetDeviceId->isEmpty()) {
            try {
                // The push answers false when the peer did not take the record;
                // for this device there is nothing to push.
                const bool toSelf = *targetDeviceId == client->deviceId();
                const bool pushed = co_await client->pushEmployeeToDevice(created.uuid, *targetDeviceId);
                if (!pushed && !toSelf)
                    throw base::Error(QStringLiteral("目标设备未接收员工数据"));
            } catch (const std::exception &err) {
                AILogger::error(QStringLiteral("同步员工到设备失败"), base::errorMessage(err));
                if (self)
                    Q_EMIT toastRequested(QStringLiteral("员工已创建，但同步到目标设备失败"));
            }
            if (!self)
                co_return;
        }
        searchKeyword.clear();
        Q_EMIT searchCleared();
        co_await refresh();
        if (self)
            Q_EMIT toastRequested(QStringLiteral("员工创建成功"));
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("创建员工失败: ") + base::errorMessage(e);
        base::printLine(text);
        if (self)
            Q_EMIT toastRequested(text);
    }
}

QCoro::Task<void> BaseEmployeeListController::deleteEmployee(QString employeeId)
{
    QPointer<BaseEmployeeListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    try {
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        // Deleted meanwhile by another writer: said so, and the list lets it go.
        const auto stored = co_await client->getEmployee(employeeId);
        if (!self || !client)
            co_return;
        if (stored)
            co_await client->deleteEmployee(employeeId);
        else
            Q_EMIT toastRequested(kEmployeeGone);
        if (!self)
            co_return;
        employees.erase(std::remove_if(employees.begin(), employees.end(),
                                       [&](const agent::AiEmployeeEntity &e) { return e.uuid == employeeId; }),
                        employees.end());
        updateView();
        refresh();
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("删除员工失败"), base::errorMessage(e));
    }
}

QCoro::Task<void> BaseEmployeeListController::loadCreateEmployeeResources()
{
    QPointer<BaseEmployeeListController> self(this);
    QPointer<AIDeviceClient> client = _client;
    QList<agent::LanDeviceInfo> devices;
    try {
        if (client)
            devices = co_await client->getOnlineDevices();
    } catch (const std::exception &) {
        devices.clear();
    }
    if (!self)
        co_return;
    onlineDevices = devices;
    QList<AIConfigInfo> configs;
    try {
        configs = co_await AIConfigService::instance(SpaceUtil::getCurrentSpaceId()).getAllConfigs();
    } catch (const std::exception &) {
        configs.clear();
    }
    if (!self)
        co_return;
    aiConfigs = configs;
    updateView();
}

void BaseEmployeeListController::_debouncedReload()
{
    _timers.cancel(_refreshTimer);
    QPointer<BaseEmployeeListController> self(this);
    _refreshTimer = _timers.startSingleShot(kReloadDebounceMs, [self] {
        if (!self)
            return;
        self->_refreshTimer = 0;
        self->refresh();
    });
}

void BaseEmployeeListController::_scheduleEmployeeSync()
{
    _timers.cancel(_deviceTimer);
    QPointer<BaseEmployeeListController> self(this);
    _deviceTimer = _timers.startSingleShot(kDeviceSyncDelayMs, [self] {
        if (!self)
            return;
        self->_deviceTimer = 0;
        self->_syncEmployees();
    });
}

QCoro::Task<void> BaseEmployeeListController::_syncEmployees()
{
    QPointer<AIDeviceClient> client = _client;
    if (!client || client->connectionState() != AIDeviceClient::ConnectionState::connected)
        co_return;
    try {
        co_await client->syncEmployeesFromDevices();
        AILogger::info(QStringLiteral("【员工同步】后台同步完成"));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("【员工同步】后台同步失败"), base::errorMessage(e));
    }
}

} // namespace tavrio
