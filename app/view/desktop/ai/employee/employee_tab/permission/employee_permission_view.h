#pragma once

#include "app/service/ai/employee_permission_rule.h"
#include "app/service/ai/global_permission_type.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"

#include "ui_kit/utils/mvc/mvc_view.h"

#include <qcoro/qcorotask.h>

class QScrollArea;

namespace tavrio {

// The "权限" tab: an action bar, then one row per permission type that opens
// to its whitelist and blacklist rules.
class EmployeePermissionView final : public ui_kit::MvcView<EmployeePermissionController>
{
    Q_OBJECT

public:
    explicit EmployeePermissionView(EmployeePermissionController *controller, QWidget *parent = nullptr);

    // What the buttons start, for callers that wait on them.
    QCoro::Task<void> confirmClearAll();
    QCoro::Task<void> confirmAllowAll();
    QCoro::Task<void> confirmDeleteRule(EmployeePermissionRule rule, bool isWhitelist);

protected:
    void build() override;
    void rebuild() override;

private:
    QWidget *buildActionBar(QWidget *parent);
    QWidget *buildPermissionItem(const GlobalPermissionTypeInfo &info, QWidget *parent);
    QWidget *buildRulesSection(const GlobalPermissionTypeInfo &info, bool isWhitelist, QWidget *parent);

    QScrollArea *_scroll = nullptr;
};

} // namespace tavrio
