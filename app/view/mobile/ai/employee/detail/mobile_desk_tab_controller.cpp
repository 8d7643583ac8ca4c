#include "app/view/mobile/ai/employee/detail/mobile_desk_tab_controller.h"

#include "app/service/ai/employee_agent_proxy.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "base/error.h"

#include <qcoro/qcorotimer.h>

namespace tavrio::mobile {

MobileDeskTabController::MobileDeskTabController(MobileEmployeeInfoController *parent)
    : MvcContextController(parent), _parent(parent)
{
}

MobileDeskTabController::~MobileDeskTabController() = default;

agent::AiEmployeeEntity MobileDeskTabController::placeholder(const MobileEmployeeInfoController *parent)
{
    agent::AiEmployeeEntity record;
    if (parent)
        record.uuid = parent->employeeId();
    return record;
}

void MobileDeskTabController::adoptDesk(ui_kit::MvcController *desk, ui_kit::MvcMixin *hooks)
{
    _deskBase = desk;
    _deskHooks = hooks;
    connect(desk, &ui_kit::MvcController::changed, this, &MobileDeskTabController::updateView);
}

bool MobileDeskTabController::isLoading() const
{
    return _deskBase->isLoading();
}

void MobileDeskTabController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Bound at the first load: before it the parent has no proxy yet, and a
    // load without one would read this device's records.
    if (_loadStarted)
        setToastContext(context());
}

void MobileDeskTabController::setToastContext(QWidget *context)
{
    // The desk's toasts go to its bound widget's window, which outlives the
    // pages; binding it once also makes it load (the reason it waits for the
    // parent's proxy), so a later page never reloads it under its ids.
    if (!context || _toastBound)
        return;
    refreshDesk();
    _loadStarted = true;
    _toastBound = true;
    _deskBase->onInitState(context->window(), nullptr);
}

QCoro::Task<bool> MobileDeskTabController::loadByBinding()
{
    _loadStarted = true;
    if (!_toastBound && context()) {
        // Binding starts the desk's own load: wait for that one rather than
        // run a second beside it, whose entries would get other ids.
        setToastContext(context());
        co_await settled();
        co_return true;
    }
    co_return false;
}

QCoro::Task<void> MobileDeskTabController::settled()
{
    // A change made on a list still loading would send that list short.
    // Polled: a load always ends (its steps have their own deadlines), and a
    // timer outlives no frame the way a signal connection can.
    QPointer<ui_kit::MvcController> d = _deskBase;
    for (int waited = 0; d && d->isLoading() && waited < 30'000; waited += 50)
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
}

QCoro::Task<agent::CachedAgentProxy *> MobileDeskTabController::lookUpAgentProxy(QString employeeId)
{
    co_return co_await lookUpEmployeeAgentProxy(std::move(employeeId));
}

void MobileDeskTabController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    // Only a tab of the same kind has a desk of the same kind to hand over.
    auto *previous = qobject_cast<MobileDeskTabController *>(old);
    if (!previous || previous == this || previous->metaObject() != metaObject())
        return;
    _deskHooks->onReplace(context, previous->_deskBase);
    updateView();
}

} // namespace tavrio::mobile
