/*
 * Keeps the whitelist and blacklist rules of one employee in memory and stores them as JSON inside
 * the employee record. Loading refreshes the record through the device client, then splits its
 * text into the two lists and a remainder that could not be read. An edit changes a list, updates
 * the view and then runs syncPermissionConfigToAgent(), which writes lists and remainder together,
 * reports the new record, broadcasts it and sends it to the current device. The coroutines hold a
 * QPointer to the controller, because it can be destroyed while they wait.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/widgets/app/toast.h"

#include "base/clock.h"

#include <QPointer>

#include <stdexcept>

namespace tavrio {

namespace {

// Compares tool names exactly and keeps the list's order. A rule whose tool fits no known type is
// found under none of them, yet it stays in the list and is stored again.
QList<EmployeePermissionRule> rulesOf(const QList<EmployeePermissionRule> &list, GlobalPermissionType type)
{
    const QString &key = globalPermissionTypeInfo(type).permissionType;
    QList<EmployeePermissionRule> rules;
    for (const EmployeePermissionRule &rule : list)
        if (rule.tool() == key)
            rules.append(rule);
    return rules;
}

// Works in two passes: everything equal to the rule goes first, and only if nothing was equal does
// a single entry with the same JSON go. With three rules, two of them written alike and none equal
// to the given one, the first of the pair is removed and two remain. A rule matched by neither
// pass leaves the list unchanged.
QList<EmployeePermissionRule> without(const QList<EmployeePermissionRule> &list, const EmployeePermissionRule &rule)
{
    QList<EmployeePermissionRule> rest;
    for (const EmployeePermissionRule &r : list)
        if (!(r == rule))
            rest.append(r);
    if (rest.size() < list.size())
        return rest;
    // The lists were read again since the rule was shown (a reload of the
    // record makes new rules): the first one written the same is the one meant.
    const base::Json written = rule.toJson();
    for (qsizetype i = 0; i < rest.size(); ++i)
        if (rest[i].toJson() == written) {
            rest.removeAt(i);
            break;
        }
    return rest;
}

base::DateTime now()
{
    return base::DateTime::now(base::Clock::current());
}

} // namespace

EmployeePermissionController::EmployeePermissionController(const agent::AiEmployeeEntity &employee, QObject *parent)
    : MvcContextController(parent), employeeId(employee.uuid), employee(employee)
{
}

void EmployeePermissionController::setOnEmployeeInfoUpdate(std::function<void(const agent::AiEmployeeEntity &)> cb)
{
    _onEmployeeInfoUpdate = std::move(cb);
}

// Uses the record as given, with no call to the device. Id and record change together, so later
// stores go to the new employee; the expanded rows are kept.
void EmployeePermissionController::setEmployee(const agent::AiEmployeeEntity &record)
{
    employeeId = record.uuid;
    employee = record;
    loadPermissions();
}

QCoro::Task<void> EmployeePermissionController::refreshData()
{
    return loadEmployeeAndPermissions();
}

// A QCoro task starts at once and runs on after its handle is dropped, so loading continues in the
// background. The constructor does not parse the record; the lists are filled when
// loadPermissions() is reached.
void EmployeePermissionController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    loadEmployeeAndPermissions();
}

// Carries the loaded state over from the controller being replaced, and its record wins over the
// one given to this constructor. The unreadable remainder has to travel with the lists, or the
// next store would write the record without those entries.
void EmployeePermissionController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeePermissionController *>(old);
    if (!previous)
        return;
    employeeId = previous->employeeId;
    employee = previous->employee;
    whitelist = previous->whitelist;
    blacklist = previous->blacklist;
    _unreadable = previous->_unreadable;
    expandedPermissions.unite(previous->expandedPermissions);
}

// loadEmployeeInfo() swallows standard exceptions, so the rules are still parsed from the record
// at hand when the device cannot be reached.
QCoro::Task<void> EmployeePermissionController::loadEmployeeAndPermissions()
{
    QPointer<EmployeePermissionController> self(this);
    co_await loadEmployeeInfo();
    if (self)
        loadPermissions();
}

QCoro::Task<void> EmployeePermissionController::loadEmployeeInfo()
{
    QPointer<EmployeePermissionController> self(this);
    const QString id = employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            co_return;
        std::optional<agent::AiEmployeeEntity> record = co_await client->getEmployee(id);
        if (!self)
            co_return;
        if (record)
            employee = *record;
        // Asked for again after the wait, because the current space may by then have another
        // client or none.
        client = AIDeviceClient::forCurrentSpace();
        if (client && client->connectionState() == AIDeviceClient::ConnectionState::connected) {
            record = co_await client->syncEmployeeFromDevice(id);
            if (self && record)
                employee = *record;
        }
    } catch (const std::exception &) {
        // The record the frame handed in stays.
    }
}

void EmployeePermissionController::loadPermissions()
{
    EmployeePermissionConfig config = EmployeePermissionConfig::read(employee ? employee->permissionConfig
                                                                              : std::optional<QString>());
    if (!config.errors.isEmpty())
        AILogger::warning(kParseFailedLog + QStringLiteral(": ") + config.errors.join(QStringLiteral("; ")));
    whitelist = config.whitelist;
    blacklist = config.blacklist;
    // With both lists emptied, the rest of the config is what could not be read.
    // syncPermissionConfigToAgent() starts from a copy of it and puts the current lists back in.
    config.whitelist.clear();
    config.blacklist.clear();
    _unreadable = std::move(config);
    updateView();
}

std::optional<QString> EmployeePermissionController::getArgKey(GlobalPermissionType type)
{
    return globalPermissionTypeInfo(type).argKey;
}

QList<EmployeePermissionRule> EmployeePermissionController::getWhitelistRules(GlobalPermissionType type) const
{
    return rulesOf(whitelist, type);
}

QList<EmployeePermissionRule> EmployeePermissionController::getBlacklistRules(GlobalPermissionType type) const
{
    return rulesOf(blacklist, type);
}

void EmployeePermissionController::togglePermissionExpanded(const QString &key)
{
    // QSet::remove() tells whether the key was present: false means the row was closed, so it is
    // opened now.
    if (!expandedPermissions.remove(key))
        expandedPermissions.insert(key);
    updateView();
}

EmployeePermissionRule EmployeePermissionController::newRule(GlobalPermissionType type, PermissionRuleMode mode,
                                                             const QString &pattern)
{
    // An all rule carries neither argument key nor pattern, whatever was typed. In the other modes
    // the pattern is trimmed, so " /workspace/a.txt " is kept as "/workspace/a.txt".
    const bool all = mode == PermissionRuleMode::all;
    return EmployeePermissionRule(globalPermissionTypeInfo(type).permissionType, all ? std::nullopt : getArgKey(type),
                                  all ? QString() : pattern.trimmed(), mode, now());
}

EmployeePermissionRule EmployeePermissionController::editedRule(const EmployeePermissionRule &rule,
                                                                PermissionRuleMode mode, const QString &pattern)
{
    const bool all = mode == PermissionRuleMode::all;
    std::optional<QString> arg;
    // A rule made with mode all has no argument key, so turning it into a pattern rule needs the
    // key looked up by its tool. A key the rule already has is kept.
    if (!all)
        arg = rule.arg() ? rule.arg() : permissionArgKeyFor(rule.tool());
    return EmployeePermissionRule(rule.tool(), arg, all ? QString() : pattern.trimmed(), mode, rule.createTime());
}

// The list and the view change before the store starts, and the returned task gives the error
// later. The next three edits keep the same order.
QCoro::Task<std::optional<QString>> EmployeePermissionController::addWhitelistRule(EmployeePermissionRule rule)
{
    whitelist = QList<EmployeePermissionRule>(whitelist) << rule;
    updateView();
    return syncPermissionConfigToAgent();
}

QCoro::Task<std::optional<QString>> EmployeePermissionController::addBlacklistRule(EmployeePermissionRule rule)
{
    blacklist = QList<EmployeePermissionRule>(blacklist) << rule;
    updateView();
    return syncPermissionConfigToAgent();
}

QCoro::Task<std::optional<QString>> EmployeePermissionController::removeWhitelistRule(EmployeePermissionRule rule)
{
    whitelist = without(whitelist, rule);
    updateView();
    return syncPermissionConfigToAgent();
}

QCoro::Task<std::optional<QString>> EmployeePermissionController::removeBlacklistRule(EmployeePermissionRule rule)
{
    blacklist = without(blacklist, rule);
    updateView();
    return syncPermissionConfigToAgent();
}

// The unreadable remainder is not touched: a record with 2 such entries still holds those 2 after
// clearing.
QCoro::Task<void> EmployeePermissionController::clearAll()
{
    whitelist = {};
    blacklist = {};
    updateView();
    return storeAndToast(kClearedToast);
}

QCoro::Task<void> EmployeePermissionController::allowAll()
{
    // Read once, so that the new rules share one creation time. They replace the whole whitelist,
    // pattern rules included.
    const base::DateTime time = now();
    QList<EmployeePermissionRule> rules;
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes())
        rules.append(
            EmployeePermissionRule(info.permissionType, std::nullopt, QString(), PermissionRuleMode::all, time));
    whitelist = rules;
    blacklist = {};
    updateView();
    return storeAndToast(kAllowedAllToast);
}

// The text is taken by value because the coroutine needs it after the caller has returned.
QCoro::Task<void> EmployeePermissionController::storeAndToast(QString success)
{
    QPointer<EmployeePermissionController> self(this);
    const std::optional<QString> error = co_await syncPermissionConfigToAgent();
    // The toast belongs to the window, which may outlive this tab.
    QWidget *toastContext = self ? self->context() : nullptr;
    Toast::show(toastContext, error ? kSyncFailedPrefix + QStringLiteral(": ") + *error : success);
}

QCoro::Task<std::optional<QString>> EmployeePermissionController::syncPermissionConfigToAgent()
{
    QPointer<EmployeePermissionController> self(this);
    if (!employee)
        co_return kNoEmployeeError;
    EmployeePermissionConfig config = _unreadable;
    config.whitelist = whitelist;
    config.blacklist = blacklist;
    agent::AiEmployeeEntity::Changes changes;
    changes.permissionConfig = config.toJsonString();
    changes.updateTime = base::Clock::current().nowMs();
    // The member record stays as it is until updateEmployee() has succeeded. After a failed write
    // it still has the old config, while the lists already show the edit.
    const agent::AiEmployeeEntity changed = employee->copyWith(changes);
    const QString id = employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw std::runtime_error(kNoDeviceError.toStdString());
        co_await client->updateEmployee(changed);
        // The stored record goes out before the broadcast: a page reading its
        // record while that runs would otherwise hand back the old lists.
        if (self) {
            self->employee = changed;
            if (self->_onEmployeeInfoUpdate)
                self->_onEmployeeInfoUpdate(changed);
        }
        // The broadcast has its own try block, so its failure is only logged and the device sync
        // below still runs.
        try {
            if (AIDeviceClient *c = AIDeviceClient::forCurrentSpace())
                co_await c->broadcastEmployeeToAllDevices(id);
        } catch (const std::exception &e) {
            AILogger::error(kBroadcastFailedLog, QString::fromUtf8(e.what()));
        }
        // With a null or empty device id there is nothing to send and the store counts as done.
        // With an id, a failure here is returned as an error even though the record has already
        // been written and reported.
        if (changed.currentDeviceId && !changed.currentDeviceId->isEmpty()) {
            client = AIDeviceClient::forCurrentSpace();
            if (!client)
                throw std::runtime_error(kNoDeviceError.toStdString());
            co_await client->syncEmployeeToDevice(id, *changed.currentDeviceId);
        }
    } catch (const std::exception &e) {
        const QString error = QString::fromUtf8(e.what());
        AILogger::error(kSyncFailedPrefix, error);
        co_return error;
    }
    co_return std::nullopt;
}

} // namespace tavrio
