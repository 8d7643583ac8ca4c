/*
 * Passes the tab's reads and changes on to a desktop controller that it owns, after copying the
 * parent's employee id and agent proxy into it. Loading tries loadByBinding() first, while the
 * four changes wait for readyForChange() and then call the desktop controller. This object can be
 * destroyed during a wait, so the change methods hold a QPointer to it and test that before
 * touching members again.
 */
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_controller.h"

#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

namespace tavrio::mobile {

EmployeeMcpController::EmployeeMcpController(MobileEmployeeInfoController *parent)
    : MobileDeskTabController(parent), _desk(new tavrio::EmployeeMcpController(placeholder(parent), this))
{
    adoptDesk(_desk);
}

EmployeeMcpController::~EmployeeMcpController() = default;

// A parent that has no proxy yet does not clear the one already stored, while the employee id is
// overwritten whenever the parent exists.
void EmployeeMcpController::refreshDesk()
{
    if (_parent) {
        _desk->employeeId = _parent->employeeId();
        // The proxy the detail page loaded; kept when the page has gone.
        if (_parent->agentProxy())
            _desk->setAgentProxy(_parent->agentProxy());
    }
}

tavrio::EmployeeMcpController &EmployeeMcpController::desk()
{
    refreshDesk();
    return *_desk;
}

const QString &EmployeeMcpController::employeeId() const
{
    return _desk->employeeId;
}

// Prefers the parent's proxy, so a newly loaded one is visible here even before refreshDesk() has
// copied it.
agent::CachedAgentProxy *EmployeeMcpController::agentProxy() const
{
    return _parent && _parent->agentProxy() ? _parent->agentProxy() : _desk->agentProxy();
}

const QList<agent::AiEmployeeSkillEntity> &EmployeeMcpController::mcpEntries() const
{
    return _desk->entries;
}

QCoro::Task<void> EmployeeMcpController::loadMcpServers()
{
    // True ends the load here, without asking the desktop controller.
    if (co_await loadByBinding())
        co_return;
    co_await desk().loadMcpServers();
}

// The order matters: pending work settles first, then the id and proxy are copied, and only then
// is the list checked against that proxy. If the lookup finds no proxy, the list load is skipped
// and the result is still true.
QCoro::Task<bool> EmployeeMcpController::readyForChange()
{
    QPointer<EmployeeMcpController> self(this);
    co_await settled();
    if (!self)
        co_return false;
    refreshDesk();
    // The detail page can go (for the edit page) before its load had the
    // agent's proxy: without it the change would land in this device's records.
    if (!_desk->agentProxy()) {
        agent::CachedAgentProxy *proxy = co_await lookUpAgentProxy(_desk->employeeId);
        if (!self)
            co_return false;
        if (proxy)
            _desk->setAgentProxy(proxy);
    }
    // A change rewrites the agent's whole list, so it starts from that list.
    if (_desk->agentProxy() && !_desk->listIsTheAgents()) {
        co_await _desk->loadMcpServers();
        if (!self)
            co_return false;
    }
    co_return true;
}

// Arguments are taken by value because the coroutine outlives the caller's statement; references
// could dangle after the first wait.
QCoro::Task<void> EmployeeMcpController::addMcpServer(EmployeeMcpForm form)
{
    QPointer<EmployeeMcpController> self(this);
    if (co_await readyForChange() && self)
        co_await _desk->addMcpServer(std::move(form));
}

QCoro::Task<void> EmployeeMcpController::updateMcpServer(QString uuid, EmployeeMcpForm form)
{
    QPointer<EmployeeMcpController> self(this);
    if (co_await readyForChange() && self)
        co_await _desk->updateMcpServer(std::move(uuid), std::move(form));
}

QCoro::Task<void> EmployeeMcpController::deleteMcpServer(QString uuid)
{
    QPointer<EmployeeMcpController> self(this);
    if (co_await readyForChange() && self)
        co_await _desk->deleteMcpServer(std::move(uuid));
}

QCoro::Task<void> EmployeeMcpController::toggleMcpServer(QString uuid, bool enabled)
{
    QPointer<EmployeeMcpController> self(this);
    if (co_await readyForChange() && self)
        co_await _desk->toggleMcpServer(std::move(uuid), enabled);
}

} // namespace tavrio::mobile
