#pragma once

#include "app/service/ai/employee_permission_rule.h"
#include "app/service/ai/global_permission_type.h"

#include "agent/src/persistence/entities/employee_entity.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_info_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <functional>

namespace tavrio {

class EmployeePermissionController;

namespace mobile {

// The "权限" tab of the mobile detail page: the employee's whitelist and
// blacklist. The desktop tab's controller keeps the lists and is the one
// writer of the record's permissionConfig; this one hands it the parent's
// record before every change.
class EmployeePermissionController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeePermissionController)

public:
    explicit EmployeePermissionController(MobileEmployeeInfoController *parent);
    ~EmployeePermissionController() override;

    std::function<void(const agent::AiEmployeeEntity &)> onEmployeeInfoUpdate;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    // Reads both lists from the parent's record.
    void loadPermissions();
    const QList<EmployeePermissionRule> &whitelist() const;
    const QList<EmployeePermissionRule> &blacklist() const;
    QList<EmployeePermissionRule> getWhitelistRules(GlobalPermissionType type) const;
    QList<EmployeePermissionRule> getBlacklistRules(GlobalPermissionType type) const;
    bool isPermissionExpanded(const QString &key) const;
    void togglePermissionExpanded(const QString &key);

    // Each replaces its list at once, then stores and distributes, then redraws.
    QCoro::Task<void> addWhitelistRule(EmployeePermissionRule rule);
    QCoro::Task<void> addBlacklistRule(EmployeePermissionRule rule);
    QCoro::Task<void> removeWhitelistRule(EmployeePermissionRule rule);
    QCoro::Task<void> removeBlacklistRule(EmployeePermissionRule rule);
    // The rule an edit stores in place of `rule`, at the end of its list.
    QCoro::Task<void> replaceRule(EmployeePermissionRule rule, EmployeePermissionRule edited, bool whitelist);

private:
    tavrio::EmployeePermissionController &desk();
    QCoro::Task<void> finish(QCoro::Task<std::optional<QString>> store);

    QPointer<MobileEmployeeInfoController> _parent;
    tavrio::EmployeePermissionController *_desk;
    int _storing = 0;
};

} // namespace mobile
} // namespace tavrio
