/*
 * Runs the mobile permission tab on top of the desktop tab's controller. Reads are passed straight
 * to it, while each rule change first goes through desk(), which brings its record up to date.
 * finish() then counts the change as being stored, and loadPermissions() holds off while that
 * count is above zero. Stored records travel back to the page through onEmployeeInfoUpdate.
 */
#include "app/view/mobile/ai/employee/detail/permission/mobile_employee_permission_controller.h"

#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"

namespace tavrio::mobile {

namespace {

// Carries only the id, to satisfy the desktop controller's constructor; the record is reset right
// after construction.
agent::AiEmployeeEntity placeholder(const MobileEmployeeInfoController *parent)
{
    agent::AiEmployeeEntity record;
    if (parent)
        record.uuid = parent->employeeId();
    return record;
}

} // namespace

EmployeePermissionController::EmployeePermissionController(MobileEmployeeInfoController *parent)
    : MvcContextController(parent), _parent(parent),
      _desk(new tavrio::EmployeePermissionController(placeholder(parent), this))
{
    // No record until the parent has loaded one: changes stay in the lists.
    _desk->employee.reset();
    connect(_desk, &ui_kit::MvcController::changed, this, &EmployeePermissionController::updateView);
    // Capturing this is sound because _desk is a child and dies with this object. The callback is
    // tested at call time, since the parent assigns it only after this constructor has returned.
    _desk->setOnEmployeeInfoUpdate([this](const agent::AiEmployeeEntity &stored) {
        if (onEmployeeInfoUpdate)
            onEmployeeInfoUpdate(stored);
    });
}

EmployeePermissionController::~EmployeePermissionController() = default;

// The newer updateTime wins, and a tie goes to the parent. With the desktop record at 10:00, a
// parent record of 10:05 is taken and one of 9:55 is ignored.
tavrio::EmployeePermissionController &EmployeePermissionController::desk()
{
    // The parent's record can be older than the one a change just stored here.
    if (_parent && _parent->employee()
        && (!_desk->employee || _parent->employee()->updateTime >= _desk->employee->updateTime)) {
        _desk->employeeId = _parent->employee()->uuid;
        _desk->employee = _parent->employee();
    }
    return *_desk;
}

void EmployeePermissionController::onInit(QWidget *, ui_kit::MvcViewBase *) {}

void EmployeePermissionController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeePermissionController *>(old);
    if (!previous || previous == this)
        return;
    // Only the desktop controller's state moves over; _parent and _storing stay those of this
    // object.
    _desk->onReplace(context, previous->_desk);
}

void EmployeePermissionController::loadPermissions()
{
    // While a change is being stored the lists already hold the newest rules.
    if (!_parent || !_parent->employee() || _storing > 0)
        return;
    desk().loadPermissions();
}

// The read accessors use _desk and not desk(), so drawing the lists does not swap the record
// underneath them.
const QList<EmployeePermissionRule> &EmployeePermissionController::whitelist() const
{
    return _desk->whitelist;
}

const QList<EmployeePermissionRule> &EmployeePermissionController::blacklist() const
{
    return _desk->blacklist;
}

QList<EmployeePermissionRule> EmployeePermissionController::getWhitelistRules(GlobalPermissionType type) const
{
    return _desk->getWhitelistRules(type);
}

QList<EmployeePermissionRule> EmployeePermissionController::getBlacklistRules(GlobalPermissionType type) const
{
    return _desk->getBlacklistRules(type);
}

bool EmployeePermissionController::isPermissionExpanded(const QString &key) const
{
    return _desk->isPermissionExpanded(key);
}

void EmployeePermissionController::togglePermissionExpanded(const QString &key)
{
    _desk->togglePermissionExpanded(key);
}

QCoro::Task<void> EmployeePermissionController::finish(QCoro::Task<std::optional<QString>> store)
{
    QPointer<EmployeePermissionController> self(this);
    // A count and not a flag, because changes can overlap: two additions raise it to 2, and
    // reloads stay off until both are stored.
    ++_storing;
    co_await store;
    // The controller can be deleted while the store runs, after which no member may be touched.
    if (!self)
        co_return;
    --_storing;
    updateView();
}

QCoro::Task<void> EmployeePermissionController::addWhitelistRule(EmployeePermissionRule rule)
{
    return finish(desk().addWhitelistRule(std::move(rule)));
}

QCoro::Task<void> EmployeePermissionController::addBlacklistRule(EmployeePermissionRule rule)
{
    return finish(desk().addBlacklistRule(std::move(rule)));
}

QCoro::Task<void> EmployeePermissionController::removeWhitelistRule(EmployeePermissionRule rule)
{
    return finish(desk().removeWhitelistRule(std::move(rule)));
}

QCoro::Task<void> EmployeePermissionController::removeBlacklistRule(EmployeePermissionRule rule)
{
    return finish(desk().removeBlacklistRule(std::move(rule)));
}

// One flag picks the list for both steps, so an edit cannot move a rule from one list to the
// other.
QCoro::Task<void> EmployeePermissionController::replaceRule(EmployeePermissionRule rule, EmployeePermissionRule edited,
                                                            bool whitelist)
{
    // One store after the other: run side by side, the removal's record could
    // reach the page after the addition's and leave it showing the rule gone.
    QPointer<EmployeePermissionController> self(this);
    co_await (whitelist ? removeWhitelistRule(std::move(rule)) : removeBlacklistRule(std::move(rule)));
    if (self)
        co_await (whitelist ? addWhitelistRule(std::move(edited)) : addBlacklistRule(std::move(edited)));
}

} // namespace tavrio::mobile
