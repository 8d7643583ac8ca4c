#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio {

EmployeeInfoController::EmployeeInfoController(QString employeeId, QObject *parent)
    : QObject(parent), _employeeId(std::move(employeeId))
{
    // EmployeeConfigController(_employeeId), EmployeeSkillController(this, _employeeId),
    // EmployeeMcpController(this, _employeeId), EmployeePermissionController(_employeeId).
}

EmployeeInfoController::~EmployeeInfoController() = default;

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
    // Config refreshData, skill loadSkills(_employeeId), MCP loadMcpServers and
    // permission refreshData, started together and awaited together.
    co_return;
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
        updateView();
    } catch (const std::exception &e) {
        base::printLine(kLoadFailedPrefix + base::errorMessage(e));
    }
}

void EmployeeInfoController::_setupChildCallbacks()
{
    // configController and permissionController report each saved record:
    // setOnEmployeeInfoUpdate([this](const AiEmployeeEntity &e) { handleEmployeeInfoUpdate(e); }).
}

void EmployeeInfoController::handleEmployeeInfoUpdate(const agent::AiEmployeeEntity &employee)
{
    _employee = employee;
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
    // Each tab controller's onReplace with its counterpart, in the order
    // config, skill, MCP, permission.
    _setupChildCallbacks();
}

} // namespace tavrio
