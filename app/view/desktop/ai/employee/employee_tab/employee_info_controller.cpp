#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio {

EmployeeInfoController::EmployeeInfoController(QString employeeId, QObject *parent)
    : QObject(parent), _employeeId(std::move(employeeId))
{
    agent::AiEmployeeEntity seed;
    seed.uuid = _employeeId;
    _configController = new EmployeeConfigController(_employeeId, this);
    _skillController = new EmployeeSkillController(seed, this);
    _mcpController = new EmployeeMcpController(seed, this);
    _permissionController = new EmployeePermissionController(seed, this);
}

EmployeeInfoController::~EmployeeInfoController() = default;

EmployeeConfigController *EmployeeInfoController::configController() const
{
    return _configController.data();
}

EmployeeSkillController *EmployeeInfoController::skillController() const
{
    return _skillController.data();
}

EmployeeMcpController *EmployeeInfoController::mcpController() const
{
    return _mcpController.data();
}

EmployeePermissionController *EmployeeInfoController::permissionController() const
{
    return _permissionController.data();
}

void EmployeeInfoController::onInit()
{
    _setupChildCallbacks();
    refresh();
}

QCoro::Task<void> EmployeeInfoController::refresh()
{
    QPointer<EmployeeInfoController> self(this);
    co_await loadEmployeeData(_employeeId);
    if (!self)
        co_return;
    co_await _refreshChildren();
}

QCoro::Task<void> EmployeeInfoController::_refreshChildren()
{
    if (_configController)
        _configController->refreshData();
    QPointer<EmployeePermissionController> permission = _permissionController;
    QPointer<EmployeeMcpController> mcp = _mcpController;
    QPointer<EmployeeSkillController> skill = _skillController;
    if (permission)
        co_await permission->refreshData();
    if (skill)
        co_await skill->refreshData();
    if (mcp)
        co_await mcp->refreshData();
}

QCoro::Task<void> EmployeeInfoController::loadEmployeeData(QString employeeId)
{
    QPointer<EmployeeInfoController> self(this);
    try {
        QPointer<AIDeviceClient> client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        const std::optional<agent::AiEmployeeEntity> record = co_await client->getEmployee(employeeId);
        if (!self)
            co_return;
        if (record)
            _employee = record;
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        // Asked even without a record: the device layer then says the employee does not exist.
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxyWithoutSession(
            employeeId, record ? record->currentDeviceId : std::nullopt);
        if (!self)
            co_return;
        _agentProxy = proxy;
        if (_employee) {
            if (_configController)
                _configController->setEmployee(*_employee);
            if (_permissionController)
                _permissionController->setEmployee(*_employee);
            if (_mcpController)
                _mcpController->setEmployee(*_employee);
            if (_skillController)
                _skillController->setEmployee(*_employee);
        }
        if (_mcpController)
            _mcpController->setAgentProxy(proxy);
        if (_skillController)
            _skillController->setAgentProxy(proxy);
        updateView();
    } catch (const std::exception &e) {
        base::printLine(kLoadFailedPrefix + base::errorMessage(e));
    }
}

void EmployeeInfoController::_setupChildCallbacks()
{
    const auto update = [this](const agent::AiEmployeeEntity &e) { handleEmployeeInfoUpdate(e); };
    if (_configController)
        _configController->setOnEmployeeInfoUpdate(update);
    if (_permissionController)
        _permissionController->setOnEmployeeInfoUpdate(update);
}

void EmployeeInfoController::handleEmployeeInfoUpdate(const agent::AiEmployeeEntity &employee)
{
    _employee = employee;
    // Each tab stores the whole record: a tab holding the copy from before
    // another tab's save would write that save away with its next change.
    if (_configController)
        _configController->setEmployee(employee);
    if (_permissionController)
        _permissionController->setEmployee(employee);
    updateView();
}

void EmployeeInfoController::switchInfoTab(int index)
{
    if (index == _infoTabIndex || index < 0 || index >= kTabCount)
        return;
    _infoTabIndex = index;
    updateView();
}

bool EmployeeInfoController::isOnline() const
{
    try {
        const AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        return client && client->isEmployeeOnline(_employeeId).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

void EmployeeInfoController::sendMessage()
{
    if (onSendMessage)
        onSendMessage(_employeeId);
}

void EmployeeInfoController::onReplace(EmployeeInfoController &replaced)
{
    _employeeId = replaced._employeeId;
    _employee = replaced._employee;
    _infoTabIndex = replaced._infoTabIndex;
    onSendMessage = replaced.onSendMessage;
    _agentProxy = replaced._agentProxy;
    if (_configController && replaced._configController)
        _configController->onReplace(replaced._configController);
    if (_mcpController && replaced._mcpController)
        _mcpController->onReplace(nullptr, replaced._mcpController);
    if (_skillController && replaced._skillController)
        _skillController->onReplace(nullptr, replaced._skillController);
    if (_permissionController && replaced._permissionController)
        _permissionController->onReplace(nullptr, replaced._permissionController);
    _setupChildCallbacks();
}

} // namespace tavrio
