/*
 * Runs the loads and saves behind one employee's configuration tab as QCoro coroutines around a
 * shared _employee record. A load reads the local record, then a synced one, and only then matches
 * the model configuration, because the match needs the record's provider and model. A save edits a
 * copy and replaces _employee only in _handOver, so a failed store leaves the member as it was.
 * The controller may be destroyed while a coroutine is suspended, so a QPointer taken beforehand
 * is tested before members are touched again. Choices made in the model selector come back through
 * a callback and end in the same store and broadcast steps.
 */
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"

#include "agent/src/agent/adapter/provider_config.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/device_model_config_broadcast.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_rules.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_texts.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/model_selector_peers.h"
#include "app/widgets/ai/selectors/space_model_selector_peers.h"

#include "base/error.h"

#include <QPointer>

#include <algorithm>

namespace tavrio {

namespace texts = employee_config_texts;

namespace {

// One factory is shared by all controllers in the process. It starts empty, which
// modelSelectorController reads as a request for the current space's peers.
EmployeeConfigController::PeersFactory &peersFactory()
{
    static EmployeeConfigController::PeersFactory factory;
    return factory;
}

base::Json errorExtra(const QString &error)
{
    return base::Json{{"error", error.toStdString()}};
}

// Turns a missing client into an exception, so the callers' catch blocks treat it like a failed
// call. The reference should not be used after a co_await without a check, which is why longer
// users also hold a QPointer to the client.
AIDeviceClient &requireClient()
{
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    if (!client)
        throw base::Error(texts::noDeviceClient);
    return *client;
}

// A cleared field is stored as absent: "" becomes nullopt, while "abc" stays "abc".
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Writes a JSON null for an absent value, so the map given to ProviderConfig::fromMap has the same
// keys for every configuration.
base::Json textOrNull(const std::optional<QString> &text)
{
    return text ? base::Json(text->toStdString()) : base::Json(nullptr);
}

} // namespace

// Only the id is known here. Until a load or setEmployee fills _employee, the save methods store
// nothing.
EmployeeConfigController::EmployeeConfigController(QString employeeId, QObject *parent)
    : QObject(parent), _employeeId(std::move(employeeId))
{
}

// Starts with a record in hand, so a view has something to show before the first load ends.
EmployeeConfigController::EmployeeConfigController(const agent::AiEmployeeEntity &employee, QObject *parent)
    : QObject(parent), _employeeId(employee.uuid), _employee(employee)
{
}

// Defined here because the unique_ptr needs the complete ModelSelectorController to delete it, and
// the header only declares that class.
EmployeeConfigController::~EmployeeConfigController() = default;

// Affects selectors made afterwards; a controller that already has its selector keeps the peers it
// was built with.
void EmployeeConfigController::setSelectorPeersFactoryForTesting(PeersFactory factory)
{
    peersFactory() = std::move(factory);
}

QString EmployeeConfigController::localDeviceId() const
{
    const AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    // With no device client, the current space id takes the place of the device id.
    return client ? client->deviceId() : SpaceUtil::getCurrentSpaceId();
}

bool EmployeeConfigController::isEmployeeOnline() const
{
    const AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    // An unknown state counts as offline, just like a missing client.
    return client && client->isEmployeeOnline(_employeeId).value_or(false);
}

ModelSelectorController *EmployeeConfigController::modelSelectorController()
{
    if (!_modelSelector) {
        std::unique_ptr<ModelSelectorPeers> peers = peersFactory() ? peersFactory()()
                                                                   : std::make_unique<SpaceModelSelectorPeers>();
        // The plain pointer must be taken before the move below, which leaves peers null.
        // _saveModelConfig uses it to reach the running agent.
        _selectorPeers = peers.get();
        _modelSelector = std::make_unique<ModelSelectorController>(std::move(peers), _employeeId,
                                                                   /*autoCreateSession=*/false, /*simplified=*/true);
        // Passes the selector's changes on as this controller's own signal, so a view needs to
        // listen to one object only.
        connect(_modelSelector.get(), &ModelSelectorController::updateView, this,
                &EmployeeConfigController::updateView);
    }
    return _modelSelector.get();
}

// Changes id and record together, so that later loads and saves address the same employee.
void EmployeeConfigController::setEmployee(const agent::AiEmployeeEntity &employee)
{
    _employeeId = employee.uuid;
    _employee = employee;
    Q_EMIT updateView();
}

// The lambda holds a QPointer instead of this, so a copy called after the controller is gone does
// nothing. The returned task is dropped on purpose: a QCoro task starts at once and runs on
// without anyone awaiting it.
std::function<void(const AIProviderConfig &)> EmployeeConfigController::_configChangedCallback()
{
    QPointer<EmployeeConfigController> self(this);
    return [self](const AIProviderConfig &chosen) {
        if (self)
            self->_applyChosenConfig(chosen);
    };
}

void EmployeeConfigController::onInit()
{
    _onConfigChanged = _configChangedCallback();
    modelSelectorController()->setOnChanged(_onConfigChanged);
    // Not awaited, so this returns when the load first suspends; the result is announced later
    // through updateView.
    loadEmployeeAndConfigs();
}

void EmployeeConfigController::onReplace(EmployeeConfigController *replaced)
{
    // Null or the controller itself leaves nothing to take over.
    if (!replaced || replaced == this)
        return;
    _employeeId = replaced->_employeeId;
    _employee = replaced->_employee;
    _currentConfig = replaced->_currentConfig;
    _lanDevices = replaced->_lanDevices;
    _isLoadingDevices = replaced->_isLoadingDevices;
    // The choice made in this tab's selector must reach this controller, not the one going away.
    _onConfigChanged = _configChangedCallback();
    modelSelectorController()->setOnChanged(_onConfigChanged);
}

void EmployeeConfigController::refreshData()
{
    loadEmployeeAndConfigs();
}

// The order matters: loadConfigs compares against the provider and model that _loadEmployeeInfo
// has just read. Both catch standard exceptions themselves, so updateView is also sent after a
// failed load.
QCoro::Task<void> EmployeeConfigController::loadEmployeeAndConfigs()
{
    QPointer<EmployeeConfigController> self(this);
    co_await _loadEmployeeInfo();
    if (!self)
        co_return;
    co_await loadConfigs();
    if (self)
        Q_EMIT updateView();
}

QCoro::Task<void> EmployeeConfigController::_loadEmployeeInfo()
{
    QPointer<EmployeeConfigController> self(this);
    // Copied so that both reads below ask for the same employee, even if the member changes while
    // the first is suspended.
    const QString id = _employeeId;
    try {
        AIDeviceClient &client = requireClient();
        // The client can also disappear during the first read, so the second call goes through
        // this pointer after a check.
        QPointer<AIDeviceClient> device(&client);
        const std::optional<agent::AiEmployeeEntity> local = co_await client.getEmployee(id);
        if (!self)
            co_return;
        // A missing local record keeps the present one instead of emptying the tab.
        if (local)
            _employee = local;
        // The pull is tried only over a live connection. Its result is assigned last and so wins
        // over the local record; an empty result leaves the local one in place.
        if (device && device->connectionState() == AIDeviceClient::ConnectionState::connected) {
            const std::optional<agent::AiEmployeeEntity> pulled = co_await device->syncEmployeeFromDevice(id);
            if (self && pulled)
                _employee = pulled;
        }
    } catch (const std::exception &) {
        // Loading keeps what the tab already shows.
    }
}

QCoro::Task<void> EmployeeConfigController::loadConfigs()
{
    QPointer<EmployeeConfigController> self(this);
    try {
        const QList<AIConfigInfo> configs =
            co_await AIConfigService::instance(SpaceUtil::getCurrentSpaceId()).getAllConfigs();
        if (!self)
            co_return;
        // Matching needs both values. When both are present but no configuration fits,
        // _currentConfig becomes empty.
        if (_employee && _employee->provider && _employee->model)
            _currentConfig = employee_config_rules::matchEmployeeConfig(configs, *_employee->provider,
                                                                        *_employee->model);
    } catch (const std::exception &e) {
        AILogger::warning(texts::logLoadConfigsFailed, errorExtra(base::errorMessage(e)));
    }
}

// Takes its argument by value because a reference could dangle once the coroutine suspends and the
// caller's object is gone. If no local configuration matches, the choice is dropped and nothing is
// saved.
QCoro::Task<void> EmployeeConfigController::_applyChosenConfig(AIProviderConfig chosen)
{
    QPointer<EmployeeConfigController> self(this);
    try {
        const QList<AIConfigInfo> configs =
            co_await AIConfigService::instance(SpaceUtil::getCurrentSpaceId()).getAllConfigs();
        if (!self)
            co_return;
        // A configuration listed from another device counts only through a local one alike.
        if (const auto match = employee_config_rules::matchChosenConfig(configs, chosen))
            updateModelConfig(*match);
    } catch (const std::exception &e) {
        AILogger::warning(texts::logLoadConfigsFailed, errorExtra(base::errorMessage(e)));
    }
}

// Shows the choice before it is stored: the member is set and the view told first, then the save
// runs unawaited. The copy into _currentConfig must come before the move, which leaves config
// unspecified.
void EmployeeConfigController::updateModelConfig(AIConfigInfo config)
{
    _currentConfig = config;
    Q_EMIT updateView();
    _saveModelConfig(std::move(config));
}

// Returns a record or throws. Errors are left to the caller, which turns them into its own toast.
QCoro::Task<agent::AiEmployeeEntity> EmployeeConfigController::_store(agent::AiEmployeeEntity changed)
{
    AIDeviceClient &client = requireClient();
    QPointer<AIDeviceClient> device(&client);
    co_await client.updateEmployee(changed);
    // The update has gone through by now, so if the client has vanished the copy that was sent is
    // the best answer left.
    if (!device)
        co_return changed;
    // The store stamps its own update time; the frame gets that copy.
    const std::optional<agent::AiEmployeeEntity> stored = co_await device->getEmployee(changed.uuid);
    co_return stored.value_or(changed);
}

// Swallows its failure after logging it: the change is already stored, so a failed broadcast must
// not make the save read as failed.
QCoro::Task<void> EmployeeConfigController::_broadcastEmployee()
{
    try {
        co_await requireClient().broadcastEmployeeToAllDevices(_employeeId);
    } catch (const std::exception &e) {
        AILogger::error(texts::logBroadcastFailed, base::errorMessage(e));
    }
}

// Callers come here after the store and the broadcast, so the frame never hears of a change that
// was not stored. The callback is optional.
void EmployeeConfigController::_handOver(const agent::AiEmployeeEntity &stored)
{
    _employee = stored;
    if (_onEmployeeInfoUpdate)
        _onEmployeeInfoUpdate(stored);
}

QCoro::Task<void> EmployeeConfigController::saveField(QString field, QString text)
{
    if (!_employee)
        co_return;
    QPointer<EmployeeConfigController> self(this);
    // Edits go into a copy, so after a rejected or failed save the closing updateView puts the old
    // text back into the fields.
    agent::AiEmployeeEntity changed = *_employee;
    if (field == QLatin1String("name")) {
        // Unlike the other two fields, the name may not be cleared. Nothing is stored, and
        // updateView restores the previous name.
        if (text.isEmpty()) {
            Q_EMIT toastRequested(texts::nameRequired);
            Q_EMIT updateView();
            co_return;
        }
        changed.name = text;
    } else if (field == QLatin1String("description")) {
        changed.description = nonEmpty(text);
    } else if (field == QLatin1String("systemPrompt")) {
        changed.systemPrompt = nonEmpty(text);
    } else {
        // An unknown field name stores nothing and only refreshes the view.
        Q_EMIT updateView();
        co_return;
    }
    // Carries the error text out of the catch block, so that one statement below reports either
    // outcome.
    std::optional<QString> failure;
    try {
        const agent::AiEmployeeEntity stored = co_await _store(std::move(changed));
        if (!self)
            co_return;
        co_await _broadcastEmployee();
        if (!self)
            co_return;
        _handOver(stored);
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    // Needed again here, because the store may have thrown after the controller was destroyed.
    if (!self)
        co_return;
    // With the error text "timeout" the toast reads "保存失败: timeout"; without a failure it is the
    // plain success text.
    Q_EMIT toastRequested(failure ? texts::saveFailed + *failure : texts::saved);
    Q_EMIT updateView();
}

QCoro::Task<void> EmployeeConfigController::_saveModelConfig(AIConfigInfo config)
{
    if (!_employee)
        co_return;
    QPointer<EmployeeConfigController> self(this);
    const QString provider = aiProviderTypeName(config.type);
    try {
        agent::AiEmployeeEntity changed = *_employee;
        changed.provider = provider;
        changed.model = config.model;
        // Key and address go with the chosen configuration: a previous key must
        // never travel on to another provider's address.
        changed.apiKey = config.apiKey;
        changed.apiBaseUrl = config.baseUrl;
        const agent::AiEmployeeEntity stored = co_await _store(std::move(changed));
        if (!self)
            co_return;
        // The pointer is null until the selector has been made. A running agent is switched as
        // well, so that it does not stay on the previous model.
        if (_selectorPeers && _selectorPeers->hasAgent()) {
            try {
                // Has its own try block because the record is already stored: a refusing agent is
                // logged, and the broadcasts still follow.
                co_await _selectorPeers->setAgentProvider(
                    agent::ProviderConfig::fromMap(base::Json{{"provider", provider.toStdString()},
                                                              {"model", textOrNull(config.model)},
                                                              {"apiKey", textOrNull(config.apiKey)},
                                                              {"baseUrl", textOrNull(config.baseUrl)}}));
            } catch (const std::exception &e) {
                AILogger::warning(texts::logAgentModelFailed, errorExtra(base::errorMessage(e)));
            }
            if (!self)
                co_return;
        }
        co_await _broadcastEmployee();
        if (!self)
            co_return;
        // Kept apart for the same reason: a failure to announce the model configurations is only a
        // warning, and the save still succeeds.
        try {
            co_await broadcastModelConfigs(&requireClient());
        } catch (const std::exception &e) {
            AILogger::warning(texts::logBroadcastModelsFailed, errorExtra(base::errorMessage(e)));
        }
        if (!self)
            co_return;
        _handOver(stored);
        Q_EMIT toastRequested(texts::modelSaved);
    } catch (const std::exception &e) {
        if (self)
            Q_EMIT toastRequested(texts::modelSaveFailed + base::errorMessage(e));
    }
    if (self)
        Q_EMIT updateView();
}

QCoro::Task<void> EmployeeConfigController::loadLanDevices()
{
    QPointer<EmployeeConfigController> self(this);
    // Raised and announced before the request, so a view can show the wait. A failed request also
    // reaches the line that lowers it.
    _isLoadingDevices = true;
    Q_EMIT updateView();
    QList<agent::LanDeviceInfo> devices;
    try {
        devices = co_await requireClient().getOnlineDevices();
    } catch (const std::exception &) {
        // No LAN connection reads as no devices.
        devices.clear();
    }
    if (!self)
        co_return;
    // The result is collected in a local list and assigned only here, so the old list stays
    // readable while the request runs.
    _lanDevices = devices;
    _isLoadingDevices = false;
    Q_EMIT updateView();
}

QString EmployeeConfigController::getDeviceSubtitle(const QString &deviceId) const
{
    // This device is not among the LAN's online list when no LAN is set up;
    // its own name still reads better than its id.
    QList<agent::LanDeviceInfo> devices = _lanDevices;
    const AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    if (client && deviceId == client->deviceId() && client->deviceName()) {
        const bool listed = std::any_of(devices.begin(), devices.end(),
                                        [&](const agent::LanDeviceInfo &d) { return d.id == deviceId; });
        if (!listed) {
            // Goes into the local copy only; _lanDevices stays as the LAN reported it. With just
            // id and name filled in, deviceCardSubtitle finds no details to join and falls back to
            // the name.
            agent::LanDeviceInfo self;
            self.id = deviceId;
            self.name = client->deviceName();
            devices << self;
        }
    }
    return employee_config_rules::deviceCardSubtitle(devices, deviceId);
}

// Stores the new binding, drops the old proxies, syncs the employee to the chosen device and then
// broadcasts, in that order, so the device and the others receive the stored binding.
QCoro::Task<void> EmployeeConfigController::bindDevice(QString deviceId)
{
    QPointer<EmployeeConfigController> self(this);
    if (_employee) {
        std::optional<QString> failure;
        try {
            agent::AiEmployeeEntity changed = *_employee;
            changed.currentDeviceId = deviceId;
            changed.deviceId = deviceId;
            const agent::AiEmployeeEntity stored = co_await _store(std::move(changed));
            if (!self)
                co_return;
            // Proxies built for the old device must not serve the new binding.
            co_await requireClient().destroyAgentProxy(_employeeId, std::nullopt, false);
            if (!self)
                co_return;
            // An empty id names no device to sync to; the steps around it still run.
            if (!deviceId.isEmpty()) {
                try {
                    co_await requireClient().syncEmployeeToDevice(_employeeId, deviceId);
                } catch (const std::exception &e) {
                    // The binding is already stored, so a device that cannot be reached now is
                    // logged and does not stop the broadcast.
                    AILogger::error(texts::logSyncToDeviceFailed, base::errorMessage(e));
                }
                if (!self)
                    co_return;
            }
            co_await _broadcastEmployee();
            if (!self)
                co_return;
            _handOver(stored);
        } catch (const std::exception &e) {
            failure = base::errorMessage(e);
        }
        if (!self)
            co_return;
        Q_EMIT toastRequested(failure ? texts::bindFailed + *failure : texts::bindSucceeded);
    }
    // Also sent when there is no employee and nothing was bound.
    Q_EMIT updateView();
}

} // namespace tavrio
