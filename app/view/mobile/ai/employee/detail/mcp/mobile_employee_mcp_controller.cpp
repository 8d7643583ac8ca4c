#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_controller.h"

#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

#include <qcoro/qcorotimer.h>

namespace tavrio::mobile {

namespace {

agent::AiEmployeeEntity placeholder(const MobileEmployeeInfoController *parent)
{
    agent::AiEmployeeEntity record;
    if (parent)
        record.uuid = parent->employeeId();
    return record;
}

} // namespace

EmployeeMcpController::EmployeeMcpController(MobileEmployeeInfoController *parent)
    : MvcContextController(parent), _parent(parent), _desk(new tavrio::EmployeeMcpController(placeholder(parent), this))
{
    connect(_desk, &ui_kit::MvcController::changed, this, &EmployeeMcpController::updateView);
}

EmployeeMcpController::~EmployeeMcpController() = default;

tavrio::EmployeeMcpController &EmployeeMcpController::desk()
{
    if (_parent) {
        _desk->employeeId = _parent->employeeId();
        // The proxy the detail page loaded; kept when the page has gone.
        if (_parent->agentProxy())
            _desk->setAgentProxy(_parent->agentProxy());
    }
    return *_desk;
}

const QString &EmployeeMcpController::employeeId() const
{
    return _desk->employeeId;
}

agent::CachedAgentProxy *EmployeeMcpController::agentProxy() const
{
    return _parent && _parent->agentProxy() ? _parent->agentProxy() : _desk->agentProxy();
}

const QList<agent::AiEmployeeSkillEntity> &EmployeeMcpController::mcpEntries() const
{
    return _desk->entries;
}

bool EmployeeMcpController::isLoading() const
{
    return _desk->isLoading();
}

void EmployeeMcpController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Bound at the first load: before it the parent has no proxy yet, and a
    // load without one would read this device's records.
    if (_loadStarted)
        setToastContext(context());
}

void EmployeeMcpController::setToastContext(QWidget *context)
{
    // The desk's toasts go to its bound widget's window, which outlives the
    // pages; binding it once also makes it load (the reason it waits for the
    // parent's proxy), so a later page never reloads it under its ids.
    if (!context || _toastBound)
        return;
    desk();
    _loadStarted = true;
    _toastBound = true;
    _desk->onInitState(context->window(), nullptr);
}

QCoro::Task<void> EmployeeMcpController::settled()
{
    // A change made on a list still loading would send that list short.
    // Polled: a load always ends (its steps have their own deadlines), and a
    // timer outlives no frame the way a signal connection can.
    QPointer<tavrio::EmployeeMcpController> d = _desk;
    for (int waited = 0; d && d->isLoading() && waited < 30'000; waited += 50)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
}

void EmployeeMcpController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeeMcpController *>(old);
    if (!previous || previous == this)
        return;
    _desk->onReplace(context, previous->_desk);
    updateView();
}

QCoro::Task<void> EmployeeMcpController::loadMcpServers()
{
    _loadStarted = true;
    if (!_toastBound && context()) {
        // Binding starts the desk's own load: wait for that one rather than
        // run a second beside it, whose entries would get other ids.
        setToastContext(context());
        co_await settled();
        co_return;
    }
    co_await desk().loadMcpServers();
}

QCoro::Task<void> EmployeeMcpController::addMcpServer(EmployeeMcpForm form)
{
    QPointer<EmployeeMcpController> self(this);
    co_await settled();
    if (self)
        co_await desk().addMcpServer(std::move(form));
}

QCoro::Task<void> EmployeeMcpController::updateMcpServer(QString uuid, EmployeeMcpForm form)
{
    return desk().updateMcpServer(std::move(uuid), std::move(form));
}

QCoro::Task<void> EmployeeMcpController::deleteMcpServer(QString uuid)
{
    return desk().deleteMcpServer(std::move(uuid));
}

QCoro::Task<void> EmployeeMcpController::toggleMcpServer(QString uuid, bool enabled)
{
    return desk().toggleMcpServer(std::move(uuid), enabled);
}

} // namespace tavrio::mobile
