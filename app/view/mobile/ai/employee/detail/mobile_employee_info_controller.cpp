/*
 * Loads one employee's record and agent proxy, then feeds the tab controllers one after the other,
 * and keeps track of the shown tab. Providers for the skills and MCP tabs sit in one static table,
 * which is read when a controller is constructed and again while it loads. Changes made in the
 * configuration and permission tabs come back through callbacks that replace the held record and
 * redraw. The load checks its QPointer after each wait, because the page can be closed in between.
 */
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_employee_config_controller.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_controller.h"
#include "app/view/mobile/ai/employee/mobile_employee_texts.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "base/error.h"

namespace tavrio {

namespace {

// The table is a function-local static, so it exists from the first call on, whatever the start-up
// order. Its configuration and permission entries stay empty, because setTabProvider() takes only
// the other two.
std::array<MobileEmployeeTabProvider, MobileEmployeeInfoController::kTabCount> &providers()
{
    static std::array<MobileEmployeeTabProvider, MobileEmployeeInfoController::kTabCount> table;
    return table;
}

// Throws instead of returning null, so that the callers' try blocks turn a missing client into a
// logged failure.
AIDeviceClient &requireClient()
{
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    if (!client)
        throw base::Error(QStringLiteral("设备客户端不可用"));
    return *client;
}

} // namespace

// The restored tab index is clamped to 0 to 3: a stored 7 gives 3, and a missing or non-numeric
// value reads as 0, the configuration tab.
MobileEmployeeInfoController::MobileEmployeeInfoController(QString employeeId, bool fromChat, QObject *parent)
    : MvcContextController(parent), _employeeId(std::move(employeeId)), _fromChat(fromChat)
{
    // A return through the history brings the tab that was shown.
    if (const auto &current = GlobalRouteHistoryService::instance().current();
        current && current->key == mobile_employee_texts::detailRoute + _employeeId && current->params)
        _infoTabIndex = std::clamp(current->params->value(QStringLiteral("infoTabIndex")).toInt(), 0, kTabCount - 1);
    // The children get this object while it is still being constructed. The permission controller
    // reads employeeId() at once, so _employeeId has to be set in the initialiser list.
    _tabs[configTab] = new mobile::EmployeeConfigController(this);
    _tabs[permissionTab] = new mobile::EmployeePermissionController(this);
    for (int tab : {skillTab, mcpTab})
        if (const MobileEmployeeTabProvider *provider = tabProvider(tab); provider && provider->createController)
            _tabs[size_t(tab)] = provider->createController(*this);
    // Also wired here, so a controller driven without its page hears its tabs.
    _setupChildCallbacks();
}

MobileEmployeeInfoController::~MobileEmployeeInfoController() = default;

void MobileEmployeeInfoController::setTabProvider(Tab tab, MobileEmployeeTabProvider provider)
{
    if (tab == skillTab || tab == mcpTab)
        providers()[size_t(tab)] = std::move(provider);
}

// The tab is checked before the table is indexed. A provider counts as set only when it has
// createController; one with just load or createView is treated as none.
const MobileEmployeeTabProvider *MobileEmployeeInfoController::tabProvider(int tab)
{
    if (tab != skillTab && tab != mcpTab)
        return nullptr;
    const MobileEmployeeTabProvider &provider = providers()[size_t(tab)];
    return provider.createController ? &provider : nullptr;
}

mobile::EmployeeConfigController *MobileEmployeeInfoController::configController() const
{
    // The QPointer turns null when the tab controller is deleted, and qobject_cast passes null
    // through, so callers have to test the result.
    return qobject_cast<mobile::EmployeeConfigController *>(_tabs[configTab].data());
}

mobile::EmployeePermissionController *MobileEmployeeInfoController::permissionController() const
{
    return qobject_cast<mobile::EmployeePermissionController *>(_tabs[permissionTab].data());
}

ui_kit::MvcController *MobileEmployeeInfoController::tabController(int tab) const
{
    return tab >= 0 && tab < kTabCount ? _tabs[size_t(tab)].data() : nullptr;
}

void MobileEmployeeInfoController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _setupChildCallbacks();
    // The returned task is dropped. A QCoro task starts at once and runs on without its handle, so
    // the load continues in the background.
    refresh();
}

// Takes over the state the old controller had loaded. The tab controllers are not taken over: this
// object keeps the ones from its own constructor. An old controller of another class changes
// nothing.
void MobileEmployeeInfoController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileEmployeeInfoController *>(old);
    if (!previous || previous == this)
        return;
    _employeeId = previous->_employeeId;
    _employee = previous->_employee;
    _infoTabIndex = previous->_infoTabIndex;
    _fromChat = previous->_fromChat;
    _agentProxy = previous->_agentProxy;
    _setupChildCallbacks();
}

void MobileEmployeeInfoController::_setupChildCallbacks()
{
    // A tab controller can outlive this object once a view has taken it over, so the callback
    // holds a QPointer. Running this again only assigns equivalent callbacks, which is why several
    // places may call it.
    QPointer<MobileEmployeeInfoController> self(this);
    const auto handle = [self](const agent::AiEmployeeEntity &employee) {
        if (self)
            self->_handleEmployeeInfoUpdate(employee);
    };
    if (auto *config = configController())
        config->onEmployeeInfoUpdate = handle;
    if (auto *permission = permissionController())
        permission->onEmployeeInfoUpdate = handle;
}

void MobileEmployeeInfoController::_handleEmployeeInfoUpdate(const agent::AiEmployeeEntity &employee)
{
    _employee = employee;
    updateView();
}

QCoro::Task<void> MobileEmployeeInfoController::refresh()
{
    return loadEmployeeData(_employeeId);
}

// The id is taken by value so that the coroutine frame owns it across the waits.
QCoro::Task<void> MobileEmployeeInfoController::loadEmployeeData(QString employeeId)
{
    QPointer<MobileEmployeeInfoController> self(this);
    try {
        AIDeviceClient &client = requireClient();
        // The client is watched separately from this object, since it is used again after the
        // first wait and can go away on its own.
        QPointer<AIDeviceClient> device(&client);
        const std::optional<agent::AiEmployeeEntity> record = co_await client.getEmployee(employeeId);
        if (!self || !device)
            co_return;
        // When no record is found the earlier one stays, and the load goes on without a device id.
        if (record)
            _employee = record;
        const std::optional<QString> deviceId = record ? record->currentDeviceId : std::nullopt;
        // Opening the details must not leave a chat session behind.
        agent::CachedAgentProxy *proxy = co_await device->getOrCreateAgentProxyWithoutSession(employeeId, deviceId);
        if (!self)
            co_return;
        _agentProxy = proxy;
        if (auto *config = configController()) {
            co_await config->loadConfigs();
            if (!self)
                co_return;
        }
        // A tab is skipped when it has no provider, no load function or no living controller; the
        // next tab starts only when the one before has finished.
        for (int tab : {skillTab, mcpTab}) {
            const MobileEmployeeTabProvider *provider = tabProvider(tab);
            QPointer<ui_kit::MvcController> controller = _tabs[size_t(tab)];
            if (provider && provider->load && controller) {
                co_await provider->load(*controller);
                if (!self)
                    co_return;
            }
        }
        // Comes after _employee is set, because the permission tab reads its lists from that
        // record and does nothing without one.
        if (auto *permission = permissionController())
            permission->loadPermissions();
    } catch (const std::exception &e) {
        AILogger::error(kLoadFailed, base::errorMessage(e));
    }
    // Reached after success and after a logged failure, so the page also shows a partly finished
    // load. The check is needed because an exception can arrive after this object is gone.
    if (self)
        updateView();
}

void MobileEmployeeInfoController::switchInfoTab(int index)
{
    if (index < 0 || index >= kTabCount || index == _infoTabIndex)
        return;
    _infoTabIndex = index;
    // A return to this page from a page it opened shows the same tab again.
    const auto &current = GlobalRouteHistoryService::instance().current();
    // Only the history entry of this employee's page is touched; with another page on top, its
    // parameters would be overwritten.
    if (current && current->key == mobile_employee_texts::detailRoute + _employeeId) {
        // The map is built from nothing, so fromChat has to be put in again. Tab 2 of a page
        // opened from a chat gives infoTabIndex 2 and fromChat true.
        QVariantMap params{{QStringLiteral("infoTabIndex"), index}};
        if (_fromChat)
            params.insert(QStringLiteral("fromChat"), true);
        NavigationHelper::updateCurrentParams(params);
    }
    updateView();
}

QCoro::Task<std::optional<QString>> MobileEmployeeInfoController::createSessionAndReturnId()
{
    try {
        const agent::AiEmployeeSessionEntity session = co_await requireClient().getOrCreateSession(_employeeId);
        co_return session.employeeId;
    } catch (const std::exception &e) {
        AILogger::error(kSessionFailed, base::errorMessage(e));
    }
    co_return std::nullopt;
}

} // namespace tavrio
